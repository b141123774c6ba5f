/*
 * Loads a slide puzzle, lets the person move its piece along a track and trades the final offset
 * for a token. The slider knows nothing of images: it converts its knob position to background
 * pixels and reports it through moved, which redraws the picture, and released, which starts the
 * check. The dialog runs one request at a time behind m_busy and keeps the slider disabled from
 * the start of a request until a new puzzle is in. A refused check leads straight to the next load
 * and hands it the message to show.
 */
#include "app/screens/login/slider_captcha_dialog.h"

#include "app/api/api.h"
#include "app/api/api_outcome.h"
#include "app/base/json_values.h"
#include "app/base/velmora_translator.h"
#include "app/screens/widgets/accessible_role.h"
#include "app/screens/widgets/async.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcCaptcha, "velmora.screens.captcha")

namespace {

constexpr int kDisplayWidth = 300;

// Cuts a data prefix at the first comma, so "data:image/png;base64,AAAA" leaves "AAAA". A value
// that is not a string, or bytes Qt cannot read, give a null image.
QImage decodeImage(const QJsonValue &value)
{
    QString text = value.toString().trimmed();
    const qsizetype comma = text.indexOf(u',');
    if (text.startsWith(u"data:") && comma > 0)
        text = text.mid(comma + 1);
    QImage image;
    image.loadFromData(QByteArray::fromBase64(text.toLatin1()));
    return image;
}

// Takes the first key, in list order, that is present and not null. Zero and "" count as found:
// with y = 0 and piece_y = 12 the result is 0.
QJsonValue firstOf(const QJsonObject &o, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isNull())
            return v;
    }
    return {};
}

} // namespace

CaptchaPuzzle CaptchaPuzzle::fromReply(const QJsonObject &reply)
{
    const QJsonObject o = reply.value(u"data").isObject() ? reply.value(u"data").toObject() : reply;
    CaptchaPuzzle p;
    const QJsonValue id = firstOf(o, {"id", "captcha_id"});
    p.id = json::id(id);
    p.background = decodeImage(firstOf(o, {"bg", "background", "image", "bg_image"}));
    p.piece = decodeImage(firstOf(o, {"piece", "block", "puzzle", "piece_image"}));
    p.pieceY = firstOf(o, {"y", "piece_y", "block_y"}).toInt();
    // Without a background the emptied id makes isValid false. A missing piece is accepted.
    if (p.background.isNull())
        p.id.clear();
    return p;
}

// ---- CaptchaSlider ----

CaptchaSlider::CaptchaSlider(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("captchaSlider"));
    // The knob is as wide as the track is high: 40 pixels here, which leaves a travel of 260 on a
    // track of 300.
    setFixedHeight(40);
    setMinimumWidth(kDisplayWidth);
    setCursor(Qt::OpenHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleRole(this, QAccessible::Slider);
    setAccessibleName(Velmora::tr("拖动下方滑块，将拼图移到缺口处"));
}

// A piece no wider than the puzzle keeps the offset from turning negative. The knob goes back to
// the start, since its old position means nothing on the new scale.
void CaptchaSlider::setPuzzleWidth(int width, int pieceWidth)
{
    m_puzzleWidth = qMax(1, width);
    m_pieceWidth = qBound(0, pieceWidth, m_puzzleWidth);
    reset();
}

// Emits no signal, so the owner has to set its own piece position back to 0 as well, as _loaded
// does.
void CaptchaSlider::reset()
{
    m_knob = 0;
    m_dragging = false;
    m_keyMoving = false;
    update();
}

// Disabling also drops a drag or key move in progress, without a released signal; the knob stays
// where it is.
void CaptchaSlider::setEnabledForDrag(bool enabled)
{
    m_dragEnabled = enabled;
    if (!enabled)
        m_dragging = m_keyMoving = false;
}

// At least 1, because puzzleOffset divides by it and a track no wider than the knob would give
// zero or less.
int CaptchaSlider::travel() const
{
    return qMax(1, width() - knobWidth());
}

// With a track of 300, a knob of 40, a puzzle of 300 and a piece of 50, a knob at 130 gives 130 /
// 260 * 250 = 125.
double CaptchaSlider::puzzleOffset() const
{
    // The knob's full travel moves the piece from the left edge to the right edge.
    return m_knob / travel() * (m_puzzleWidth - m_pieceWidth);
}

// The inverse of puzzleOffset, taken to the middle of the knob. In the same example offset 125
// gives 125 / 250 * 260 = 130, plus 20 for half the knob, so x is 150. Offsets outside the puzzle
// stop at the nearer end of the track.
QPoint CaptchaSlider::knobCentreFor(double puzzleX) const
{
    const double span = qMax(1, m_puzzleWidth - m_pieceWidth);
    const double knob = qBound(0.0, puzzleX / span * travel(), double(travel()));
    return QPoint(int(knob + knobWidth() / 2.0 + 0.5), height() / 2);
}

QString CaptchaSlider::hint()
{
    return Velmora::tr("向右拖动滑块");
}

QRect CaptchaSlider::hintRect() const
{
    return rect().adjusted(knobWidth() + 4, 0, -height() / 2, 0);
}

QString CaptchaSlider::shownHint() const
{
    return fontMetrics().elidedText(hint(), Qt::ElideRight, hintRect().width());
}

QRect CaptchaSlider::knobRect() const
{
    return QRect(int(m_knob), 0, knobWidth(), height());
}

void CaptchaSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    QColor track = palette().color(QPalette::Mid);
    track.setAlpha(70);
    p.setPen(Qt::NoPen);
    p.setBrush(track);
    p.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
    if (hasFocus()) {
        QColor ring = palette().color(QPalette::WindowText);
        ring.setAlpha(255);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), height() / 2.0 - 1, height() / 2.0 - 1);
        p.setPen(Qt::NoPen);
    }
    QColor done = accent;
    done.setAlpha(70);
    p.setBrush(done);
    p.drawRoundedRect(QRectF(0, 0, m_knob + knobWidth(), height()), height() / 2.0, height() / 2.0);
    // The hint goes once the knob has moved a full pixel.
    if (m_knob < 1) {
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(hintRect(), Qt::AlignCenter, shownHint());
    }
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawEllipse(knobRect().adjusted(2, 2, -2, -2));
    p.setPen(QPen(Qt::white, 2));
    const QRect k = knobRect();
    const int cx = k.center().x(), cy = k.center().y();
    p.drawLine(cx - 5, cy - 5, cx, cy);
    p.drawLine(cx - 5, cy + 5, cx, cy);
    p.drawLine(cx + 1, cy - 5, cx + 6, cy);
    p.drawLine(cx + 1, cy + 5, cx + 6, cy);
}

// A press elsewhere on the track does nothing, so the knob does not jump to the pointer.
void CaptchaSlider::mousePressEvent(QMouseEvent *event)
{
    if (!m_dragEnabled || event->button() != Qt::LeftButton || !knobRect().contains(event->position().toPoint()))
        return;
    m_dragging = true;
    // Keeps the grip point on the knob: a knob at 100 pressed at 115 gives 15, so a pointer at 165
    // later puts the knob at 150.
    m_grabOffset = event->position().toPoint().x() - int(m_knob);
    m_dragTime.start();
    setCursor(Qt::ClosedHandCursor);
}

void CaptchaSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_knob = qBound(0.0, double(event->position().toPoint().x() - m_grabOffset), double(travel()));
    update();
    Q_EMIT moved(puzzleOffset());
}

void CaptchaSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    // The release may lie beyond the last move event, so the final position is taken from the
    // release itself.
    m_knob = qBound(0.0, double(event->position().toPoint().x() - m_grabOffset), double(travel()));
    update();
    Q_EMIT released(puzzleOffset(), m_dragTime.elapsed());
}

// The first step starts the clock and opens a key move, which Enter, Space, a reset or disabling
// ends. Steps are in track pixels: in the example above one press moves the piece by 250 / 260,
// about 0.96 puzzle pixels.
void CaptchaSlider::moveKnobBy(double pixels)
{
    if (!m_keyMoving) {
        m_keyMoving = true;
        m_dragTime.start();
    }
    m_knob = qBound(0.0, m_knob + pixels, double(travel()));
    update();
    Q_EMIT moved(puzzleOffset());
}

void CaptchaSlider::keyPressEvent(QKeyEvent *event)
{
    // While disabled, or while the mouse holds the knob, keys go to the base class, which leaves
    // them to the dialog.
    if (!m_dragEnabled || m_dragging) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        moveKnobBy(-1);
        return;
    case Qt::Key_Right:
    case Qt::Key_Up:
        moveKnobBy(1);
        return;
    case Qt::Key_PageDown:
        moveKnobBy(-10);
        return;
    case Qt::Key_PageUp:
        moveKnobBy(10);
        return;
    case Qt::Key_Home:
        moveKnobBy(-m_knob);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Enter without a key move sends nothing but is still consumed, or the dialog would take
        // it as a press of its default button.
        if (m_keyMoving) {
            m_keyMoving = false;
            Q_EMIT released(puzzleOffset(), m_dragTime.elapsed());
        }
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// ---- SliderCaptchaDialog ----

SliderCaptchaDialog::SliderCaptchaDialog(Api &api, QWidget *parent)
    : QDialog(parent), m_api(api), m_image(new QLabel(this)), m_status(new QLabel(this)),
      m_slider(new CaptchaSlider(this)), m_refresh(new QPushButton(this))
{
    setObjectName(QStringLiteral("sliderCaptchaDialog"));
    // Plain text, as the line may show a message from the service, which must not be read as
    // markup.
    m_status->setTextFormat(Qt::PlainText);
    setWindowTitle(tr("安全验证"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(10);
    auto *head = new QHBoxLayout;
    auto *title = new QLabel(tr("安全验证"), this);
    title->setTextFormat(Qt::PlainText);
    title->setProperty("role", QStringLiteral("heading"));
    m_refresh->setText(tr("换一张"));
    m_refresh->setObjectName(QStringLiteral("captchaRefresh"));
    m_refresh->setProperty("variant", QStringLiteral("link"));
    auto *close = new QPushButton(tr("取消"), this);
    close->setObjectName(QStringLiteral("captchaCancel"));
    close->setProperty("variant", QStringLiteral("link"));
    head->addWidget(title, 1);
    head->addWidget(m_refresh);
    head->addWidget(close);
    layout->addLayout(head);
    auto *hint = new QLabel(tr("拖动下方滑块，将拼图移到缺口处"), this);
    hint->setTextFormat(Qt::PlainText);
    hint->setProperty("role", QStringLiteral("muted"));
    layout->addWidget(hint);
    m_image->setObjectName(QStringLiteral("captchaImage"));
    m_image->setFixedSize(kDisplayWidth, kDisplayWidth / 2);
    m_image->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_image, 0, Qt::AlignHCenter);
    layout->addWidget(m_slider);
    m_slider->setFocus(Qt::OtherFocusReason);
    m_status->setObjectName(QStringLiteral("captchaStatus"));
    m_status->setProperty("role", QStringLiteral("muted"));
    m_status->setMinimumHeight(20);
    layout->addWidget(m_status);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_refresh, &QPushButton::clicked, this, [this] { reload(); });
    connect(m_slider, &CaptchaSlider::moved, this, [this](double x) {
        m_pieceX = x;
        showPuzzle();
    });
    connect(m_slider, &CaptchaSlider::released, this, [this](double x, qint64 ms) { verify(x, ms); });
}

QCoro::Task<std::optional<QString>> SliderCaptchaDialog::ask(Api &api, QWidget *parent)
{
    auto *dialog = new SliderCaptchaDialog(api, parent);
    dialog->reload();
    std::optional<QString> token = co_await runDialog(dialog, &SliderCaptchaDialog::token);
    if (token && token->isEmpty())
        token.reset();
    co_return token;
}

// Style rules that match on a property are not applied again when it changes. Without unpolish and
// polish the text would keep the look of its former role.
void SliderCaptchaDialog::setStatus(const QString &text, bool error)
{
    m_status->setText(text);
    m_status->setProperty("role", error ? QStringLiteral("error") : QStringLiteral("muted"));
    m_status->style()->unpolish(m_status);
    m_status->style()->polish(m_status);
}

// Does nothing while a load or check runs, so a reply handler must clear m_busy before calling it.
// The lambda carries the failure text until the reply, since the loading text takes its place on
// screen meanwhile.
void SliderCaptchaDialog::reload(QString failure)
{
    if (m_busy)
        return;
    m_busy = true;
    m_slider->setEnabledForDrag(false);
    setStatus(tr("加载中…"), false);
    auto loading = attemptCall(m_api.scopedTo(this), &Api::captcha);
    QCoro::connect(std::move(loading), this,
                   [this, failure](const Outcome<QJsonObject> &outcome) { _loaded(outcome, failure); });
}

// On failure the old puzzle stays in m_puzzle but the slider stays disabled, so the way on is the
// refresh button. A service error is shown in its own words; other failures, and a reply without a
// usable puzzle, get the general network text.
void SliderCaptchaDialog::_loaded(const Outcome<QJsonObject> &outcome, const QString &verifyFailure)
{
    m_busy = false;
    CaptchaPuzzle puzzle;
    QString failure;
    if (!outcome) {
        if (outcome.kind() != FailureKind::service)
            qCDebug(lcCaptcha) << "captcha load failed:" << outcome.errorText();
        failure = velmoraTr(outcome.kind() == FailureKind::service ? outcome.errorText()
                                                                   : QStringLiteral("网络异常，请稍后重试"));
    } else {
        puzzle = CaptchaPuzzle::fromReply(outcome.value());
        if (!puzzle.isValid())
            failure = Velmora::tr("网络异常，请稍后重试");
    }
    if (failure.isEmpty()) {
        m_puzzle = puzzle;
        m_pieceX = 0;
        // A missing piece counts as 0 wide, so the offset then spans the whole background.
        m_slider->setPuzzleWidth(m_puzzle.background.width(), m_puzzle.piece.isNull() ? 0 : m_puzzle.piece.width());
        m_slider->setEnabledForDrag(true);
        showPuzzle();
    }
    // Why the last drag was refused says more than why no new puzzle came.
    if (!verifyFailure.isEmpty())
        setStatus(verifyFailure, true);
    else
        setStatus(failure, !failure.isEmpty());
}

// Sends the offset as a whole background pixel, 124.6 as 125. The token is stored before accept,
// because ask reads it after the dialog has closed.
void SliderCaptchaDialog::verify(double x, qint64 durationMs)
{
    if (m_busy || !m_puzzle.isValid())
        return;
    m_busy = true;
    m_slider->setEnabledForDrag(false);
    auto verifying = attemptCall(m_api.scopedTo(this), &Api::captchaVerify, m_puzzle.id, double(qRound(x)), durationMs);
    QCoro::connect(std::move(verifying), this, [this](const Outcome<QString> &outcome) {
        // Must come before reload below, which returns at once while busy.
        m_busy = false;
        if (outcome && !outcome.value().isEmpty()) {
            m_token = outcome.value();
            accept();
            return;
        }
        QString failure = tr("验证未通过，请重试");
        if (!outcome && outcome.kind() == FailureKind::service) {
            qCDebug(lcCaptcha) << "captcha verify refused:" << outcome.failure().code;
        } else if (!outcome) {
            qCDebug(lcCaptcha) << "captcha verify failed:" << outcome.errorText();
            failure = Velmora::tr("网络异常，请稍后重试");
        }
        // A refused drag spends the puzzle: show a new one, and under it why.
        reload(failure);
    });
}

// Draws the piece in background pixels and scales afterwards, so both shrink together: a
// background of 600 by 300 is halved, and a piece at 250 shows at 125. Painting goes to a copy, so
// the next move starts from a background without the piece.
void SliderCaptchaDialog::showPuzzle()
{
    if (!m_puzzle.isValid())
        return;
    QImage canvas = m_puzzle.background.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!m_puzzle.piece.isNull()) {
        QPainter p(&canvas);
        p.drawImage(QPointF(m_pieceX, m_puzzle.pieceY), m_puzzle.piece);
    }
    m_image->setPixmap(
        QPixmap::fromImage(canvas.scaled(m_image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
