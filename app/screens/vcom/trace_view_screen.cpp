/*
 * Shows the live bytes of one COM mapping by polling its trace on a timer and handing what is new
 * to a TraceView. The constructor acquires the trace and the destructor releases it; between them
 * m_cursor marks how far the ring has been read. Each tick goes through readNow: ring to view,
 * then the counts label. Find and save work on what the view holds, not on the ring. When no trace
 * can be acquired, m_ring stays null, the timer never starts and the page explains why.
 */
#include "app/screens/vcom/trace_view_screen.h"

#include "app/base/velmora_translator.h"
#include "app/base/visual_theme.h"
#include "app/screens/vcom/trace_view.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/page_stack.h"
#include "app/screens/widgets/theme_style.h"
#include "app/services/app_services.h"
#include "app/session/session.h"
#include "app/vcom/byte_count.h"
#include "app/vcom/modbus_rtu.h"
#include "app/vcom/vcom_service.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

namespace {

} // namespace

TraceViewScreen::TraceViewScreen(AppServices &services, QString com, QWidget *parent)
    : QWidget(parent), m_services(services), m_com(std::move(com)), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("traceViewScreen"));
    VcomService &vcom = m_services.vcomService();
    // Copies the serial parameters as text for the Modbus decoder; m_frame stays empty when no
    // mapping has this COM name.
    for (const VcomMapping &m : vcom.mappings())
        if (m.com == m_com)
            m_frame = m.frame;
    // May give null, which every later use of m_ring checks for. Reading starts at the ring's end,
    // so bytes recorded before the screen opened are not shown.
    m_ring = vcom.acquireTrace(m_com);
    if (m_ring)
        m_cursor = m_ring->end();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *header = new PageHeader(Velmora::tr("%1 数据跟踪").arg(m_com), this);
    outer->addWidget(header);
    connect(header, &PageHeader::backRequested, this, [this] {
        if (PageStack *stack = PageStack::of(this))
            stack->pop();
    });

    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(12, 4, 12, 12);
    layout->setSpacing(6);
    outer->addWidget(body, 1);

    auto *buttons = new QHBoxLayout;
    m_pause = makeButton(Velmora::tr("暂停"), QString(), QStringLiteral("tracePause"), body);
    m_clear = makeButton(Velmora::tr("清空"), QString(), QStringLiteral("traceClear"), body);
    m_save = makeButton(Velmora::tr("保存…"), QString(), QStringLiteral("traceSave"), body);
    m_pause->setAccessibleName(Velmora::tr("暂停"));
    m_clear->setAccessibleName(Velmora::tr("清空"));
    m_save->setAccessibleName(Velmora::tr("保存…"));
    buttons->addWidget(m_pause);
    buttons->addWidget(m_clear);
    buttons->addWidget(m_save);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto *switches = new QHBoxLayout;
    m_modbus = new QCheckBox(Velmora::tr("解析 Modbus RTU"), body);
    m_modbus->setObjectName(QStringLiteral("traceModbus"));
    m_modbus->setAccessibleName(Velmora::tr("解析 Modbus RTU"));
    m_absolute = new QCheckBox(Velmora::tr("绝对时间"), body);
    m_absolute->setObjectName(QStringLiteral("traceAbsolute"));
    m_absolute->setAccessibleName(Velmora::tr("绝对时间"));
    switches->addWidget(m_modbus);
    switches->addWidget(m_absolute);
    switches->addStretch(1);
    layout->addLayout(switches);

    auto *findRow = new QHBoxLayout;
    m_find = makeInput(Velmora::tr("查找字节，如 01 03"), QStringLiteral("traceFind"), body);
    m_findNext = makeButton(Velmora::tr("查找"), QString(), QStringLiteral("traceFindNext"), body);
    m_findNext->setAccessibleName(Velmora::tr("查找下一处"));
    findRow->addWidget(m_find, 1);
    findRow->addWidget(m_findNext);
    layout->addLayout(findRow);

    m_counts = makeLabel(QString(), QStringLiteral("small"), body);
    m_counts->setObjectName(QStringLiteral("traceCounts"));
    m_counts->setWordWrap(true);
    layout->addWidget(m_counts);
    m_note = makeLabel(QString(), QStringLiteral("small"), body);
    m_note->setObjectName(QStringLiteral("traceNote"));
    m_note->setWordWrap(true);
    m_note->hide();
    layout->addWidget(m_note);

    m_view = new TraceView(body);
    m_view->setObjectName(QStringLiteral("traceView"));
    m_view->setAccessibleName(Velmora::tr("跟踪记录"));
    m_view->setMinimumHeight(160);
    layout->addWidget(m_view, 1);
    // The colours are filled by position, in the order TraceView::Colors declares its fields, so
    // reordering that struct swaps colours without a compile error. Accent serves both toGateway
    // and highlight, success both fromGateway and success.
    const ThemeStyle style = ThemeStyle::forCode(visualThemeCode(m_services.session().theme().current()));
    m_view->setColors(
        {style.text, style.muted, style.accent, style.success, style.accent, style.danger, style.success});

    m_detail = makeLabel(QString(), QStringLiteral("small"), body);
    m_detail->setObjectName(QStringLiteral("traceDetail"));
    m_detail->setWordWrap(true);
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Two lines are reserved so that selecting a row with two lines of text does not shrink the
    // view above.
    m_detail->setMinimumHeight(m_detail->fontMetrics().height() * 2);
    layout->addWidget(m_detail);

    const std::optional<modbus::LineFormat> format = modbus::LineFormat::parse(m_frame.toStdString());
    if (!format) {
        m_modbus->setEnabled(false);
        m_modbus->setToolTip(Velmora::tr("串口参数无法识别，不能按帧解析"));
    }
    // The widgets are built even without a ring, so the view and labels that the slots use are
    // always there.
    if (!m_ring) {
        for (QWidget *w : std::initializer_list<QWidget *>{m_pause, m_clear, m_save, m_modbus, m_find, m_findNext})
            w->setEnabled(false);
        showNote(Velmora::tr("这个 COM 口的转发不在本程序中运行，无法跟踪"), true);
    }

    // The default chooser, which setFileChooser can replace. An empty string means cancelled, and
    // save() then stops. exec() runs its own event loop, so the timer keeps adding records while
    // the dialog is open.
    m_chooser = [this](const QString &suggested) {
        QFileDialog dialog(this, Velmora::tr("保存跟踪"), suggested, Velmora::tr("跟踪文本 (*.txt)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setWindowModality(Qt::WindowModal);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };

    connect(m_pause, &QPushButton::clicked, this, [this] { setPaused(!m_paused); });
    // Empties only the view. The cursor stays where it is, so the cleared records are not read
    // again.
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_view->clear();
        showNote(QString());
        showCounts();
    });
    connect(m_save, &QPushButton::clicked, this, &TraceViewScreen::save);
    // The format is captured by value because the local is gone once the constructor returns.
    // Switching off passes nullopt, which brings the byte rows back; the counts are redone because
    // the frame count shows only while decoding.
    connect(m_modbus, &QCheckBox::toggled, this, [this, format](bool on) {
        m_view->setDecoding(on ? format : std::nullopt);
        showCounts();
    });
    connect(m_absolute, &QCheckBox::toggled, m_view, &TraceView::setAbsoluteTimes);
    connect(m_findNext, &QPushButton::clicked, this, &TraceViewScreen::find);
    connect(m_find, &QLineEdit::returnPressed, this, &TraceViewScreen::find);
    connect(m_view, &TraceView::currentChanged, this, &TraceViewScreen::showCurrent);
    connect(m_timer, &QTimer::timeout, this, &TraceViewScreen::readNow);
    if (m_ring)
        m_timer->start(kReadMs);
    showCounts();
}

// Pairs with acquireTrace in the constructor; with a null ring nothing was acquired, so nothing is
// released.
TraceViewScreen::~TraceViewScreen()
{
    if (m_ring)
        m_services.vcomService().releaseTrace(m_com);
}

void TraceViewScreen::readNow()
{
    if (!m_ring)
        return;
    // While paused the cursor does not move, so the first tick after resuming continues where
    // reading stopped. Whatever the ring no longer holds by then comes back as missed counts.
    if (!m_paused) {
        const trace::ReadResult got = m_ring->read(m_cursor);
        m_cursor = got.next;
        // Missed records are passed on even when no chunks came with them, so the gap still gets
        // its row.
        if (!got.chunks.empty() || got.missedChunks > 0) {
            m_view->append(got.chunks, got.missedChunks, got.missedBytes);
            showCounts();
        }
    }
    // A frame's end is its silence: frames come out as time passes, paused or not.
    if (!m_paused)
        m_view->flush(trace::ByteTrace::nowUs());
}

// Only sets the flag and the texts; the timer keeps running and readNow checks the flag, so
// resuming takes effect at the next tick, within about 50 ms.
void TraceViewScreen::setPaused(bool paused)
{
    m_paused = paused;
    m_pause->setText(paused ? Velmora::tr("继续") : Velmora::tr("暂停"));
    m_pause->setAccessibleName(m_pause->text());
    showCounts();
}

void TraceViewScreen::showCounts()
{
    QString text = Velmora::tr("发往网关 %1 · 来自网关 %2")
                       .arg(vcomByteCount(m_view->bytesToGateway()), vcomByteCount(m_view->bytesFromGateway()));
    if (m_view->decoding())
        text += QStringLiteral(" · ") + Velmora::tr("%1 帧").arg(m_view->frameCount());
    if (m_paused)
        text += QStringLiteral(" · ") + Velmora::tr("已暂停（新数据留在缓冲区）");
    m_counts->setText(text);
}

void TraceViewScreen::showCurrent()
{
    m_detail->setText(m_view->currentText());
    // The rows are painted rather than being widgets, so the selected row's text is also given to
    // assistive technology as the view's description.
    m_view->setAccessibleDescription(m_view->currentText());
}

void TraceViewScreen::showNote(const QString &text, bool error)
{
    // Empty text hides the label, which is how callers take back an earlier note.
    m_note->setText(text);
    m_note->setProperty("role", error ? QStringLiteral("error") : QStringLiteral("small"));
    m_note->setVisible(!text.isEmpty());
}

void TraceViewScreen::find()
{
    // Empty or malformed input gives no needle and ends here, so findNext always gets parsed
    // bytes: "01 03" becomes 0x01, 0x03.
    const std::optional<std::vector<uint8_t>> needle = TraceView::parseHex(m_find->text());
    if (!needle) {
        showNote(Velmora::tr("请输入十六进制字节，如 01 03 00 0A"), true);
        return;
    }
    if (!m_view->findNext(*needle)) {
        showNote(Velmora::tr("没有找到这些字节"), true);
        return;
    }
    showNote(QString());
}

void TraceViewScreen::save()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The time has no colons, which Windows does not allow in file names: COM3 saved at 14:05:02
    // suggests a name ending in -140502.txt.
    const QString suggested = QDir(dir).filePath(
        m_com + QStringLiteral("-trace-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
        QStringLiteral(".txt"));
    const QString path = m_chooser ? m_chooser(suggested) : QString();
    if (path.isEmpty())
        return;
    saveTo(path);
}

bool TraceViewScreen::saveTo(const QString &path)
{
    std::filesystem::path failed;
    const std::filesystem::path target = QDir::toNativeSeparators(path).toStdWString();
    // The records are taken here, after the file was chosen, so those that arrived during the
    // dialog are saved too. Several files are written, hence failed, which names the one to
    // report.
    const std::error_code error = trace::save(target, m_view->chunks(), failed);
    if (error) {
        showNote(Velmora::tr("保存失败：%1（%2）")
                     .arg(QString::fromStdWString(failed.wstring()), QString::fromLocal8Bit(error.message())),
                 true);
        return false;
    }
    const QString to = QString::fromStdWString(trace::rawPath(target, trace::Direction::ToGateway).wstring());
    const QString from = QString::fromStdWString(trace::rawPath(target, trace::Direction::FromGateway).wstring());
    // The three-argument arg() replaces all markers in one pass, so a path that itself contains
    // "%2" is shown unchanged; chained calls would fill it in.
    showNote(Velmora::tr("已保存到 %1；原始字节在 %2 和 %3").arg(path, to, from));
    return true;
}
