/*
 * Shows the device list with search, filter chips and loading, error and empty states. load()
 * fetches devices and sites together, _loaded() stores the outcome, and render() derives the
 * widgets' visibility and texts from the models, the error text and the loading flags. Code that
 * changes any of these has to call render() afterwards, as the search, filter, session and load
 * handlers do. The view sits on the filter model, so its row numbers must be mapped to the source
 * model before a device is read. A detail sheet that closes as accepted, or an added device, leads
 * back to load().
 */
#include "app/screens/console/devices_tab.h"

#include "app/api/api.h"
#include "app/api/api_outcome.h"
#include "app/base/velmora_localizations.h"
#include "app/console/console_list_models.h"
#include "app/screens/console/add_device_dialog.h"
#include "app/screens/console/device_card_delegate.h"
#include "app/screens/console/device_detail_sheet.h"
#include "app/screens/login/sign_in_errors.h"
#include "app/screens/widgets/async.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/shown_list_view.h"
#include "app/screens/widgets/spinner.h"
#include "app/screens/widgets/theme_style.h"
#include "app/services/app_services.h"
#include "app/session/session.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// One filter chip: the source text of its label, the value given to the filter model, and the
// button's object name.
struct Chip {
    const char *label;
    const char *filter;
    const char *name;
};
// The order matters: chips are created in this sequence, and setFilter() pairs m_chips[i] with
// kChips[i] by index.
constexpr Chip kChips[] = {
    {QT_TRANSLATE_NOOP("Velmora", "全部"), "", "devicesFilterAll"},
    {"在线", "online", "devicesFilterOnline"},
    {"离线", "offline", "devicesFilterOffline"},
};

} // namespace

DevicesTab::DevicesTab(AppServices &services, QWidget *parent)
    : QWidget(parent), m_services(services), m_devices(new DeviceListModel(this)), m_shown(new DeviceFilterModel(this))
{
    setObjectName(QStringLiteral("devicesTab"));
    m_shown->setSourceModel(m_devices);
    m_delegate = new DeviceCardDelegate(*m_devices, services.clock(),
                                        VelmoraLocalizations::forSettings(services.settings()), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 16, 14, 4);
    layout->setSpacing(10);

    auto *head = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(makeLabel(tr("设备"), QStringLiteral("title"), this));
    m_subtitle = makeLabel(QString(), QStringLiteral("muted"), this);
    m_subtitle->setObjectName(QStringLiteral("devicesSubtitle"));
    titles->addWidget(m_subtitle);
    head->addLayout(titles, 1);
    m_refresh = makeButton(tr("刷新"), QStringLiteral("link"), QStringLiteral("devicesRefresh"), this);
    m_refresh->setAccessibleName(tr("刷新"));
    head->addWidget(m_refresh, 0, Qt::AlignTop);
    m_add = makeButton(tr("添加设备"), QStringLiteral("primary"), QStringLiteral("devicesAdd"), this);
    m_add->setAccessibleName(tr("添加设备"));
    head->addWidget(m_add, 0, Qt::AlignTop);
    layout->addLayout(head);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("devicesSearch"));
    m_search->setPlaceholderText(tr("搜索序列号 / 站点 / 地址"));
    m_search->setAccessibleName(tr("搜索序列号 / 站点 / 地址"));
    m_search->setClearButtonEnabled(true);
    layout->addWidget(m_search);

    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    for (const Chip &c : kChips) {
        auto *chip = makeButton(tr(c.label), QStringLiteral("chip"), QString::fromLatin1(c.name), this);
        chip->setCheckable(true);
        chip->setAccessibleName(tr(c.label));
        // The chip with the empty filter starts out checked.
        chip->setChecked(*c.filter == '\0');
        group->addButton(chip);
        chips->addWidget(chip);
        const QString filter = QString::fromLatin1(c.filter);
        // Uses clicked rather than toggled: setFilter() itself calls setChecked(), which emits
        // toggled but not clicked, so it cannot trigger itself again.
        connect(chip, &QPushButton::clicked, this, [this, filter] { setFilter(filter); });
        m_chips << chip;
    }
    chips->addStretch(1);
    layout->addLayout(chips);

    m_spinner = new Spinner(22, this);
    m_spinner->setObjectName(QStringLiteral("devicesLoading"));
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    auto *messageRow = new QHBoxLayout;
    m_message = makeLabel(QString(), QStringLiteral("muted"), this);
    m_message->setObjectName(QStringLiteral("devicesMessage"));
    messageRow->addWidget(m_message, 1);
    m_retry = makeButton(tr("重试"), QStringLiteral("link"), QStringLiteral("devicesRetry"), this);
    m_retry->setAccessibleName(tr("重试"));
    messageRow->addWidget(m_retry, 0, Qt::AlignTop);
    layout->addLayout(messageRow);

    m_empty = new Card(this);
    m_empty->setObjectName(QStringLiteral("devicesEmpty"));
    auto *emptyTitle = makeLabel(tr("还没有添加设备"), QStringLiteral("heading"), m_empty);
    emptyTitle->setAlignment(Qt::AlignCenter);
    m_empty->body()->addWidget(emptyTitle);
    auto *emptyText = makeLabel(tr("添加硬件网关后，可在这里查看在线状态与网段"), QStringLiteral("muted"), m_empty);
    emptyText->setAlignment(Qt::AlignCenter);
    m_empty->body()->addWidget(emptyText);
    m_emptyAdd = makeButton(tr("添加设备"), QStringLiteral("primary"), QStringLiteral("devicesEmptyAdd"), m_empty);
    m_emptyAdd->setAccessibleName(tr("添加设备"));
    m_empty->body()->addWidget(m_emptyAdd, 0, Qt::AlignHCenter);
    layout->addWidget(m_empty);

    m_list = new ShownListView(this);
    m_list->setObjectName(QStringLiteral("devicesList"));
    m_list->setAccessibleName(tr("设备列表"));
    m_list->setModel(m_shown);
    m_list->setItemDelegate(m_delegate);
    // Lets the view measure one item and reuse that size, so every card has to have the same size
    // hint.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // With per-pixel scrolling the step counts pixels, so one step moves the list by 24 pixels.
    m_list->verticalScrollBar()->setSingleStep(24);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    layout->addWidget(m_list, 1);
    // Without the list (no devices, an error) the room left stays below the content instead of
    // spreading the heading's lines apart.
    layout->addStretch();

    const auto applyTheme = [this] {
        // The delegate draws the cards itself, so after a new style the viewport needs an explicit
        // repaint.
        m_delegate->setThemeStyle(ThemeStyle::forCode(visualThemeCode(m_services.session().theme().current())));
        m_list->viewport()->update();
    };
    applyTheme();
    // A session change can alter the role as well as the theme, so render() runs too and updates
    // the add buttons.
    connect(&services.session(), &Session::changed, this, [this, applyTheme] {
        applyTheme();
        render();
    });

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_shown->setQuery(text);
        render();
    });
    connect(m_refresh, &QPushButton::clicked, this, &DevicesTab::load);
    connect(m_retry, &QPushButton::clicked, this, &DevicesTab::load);
    connect(m_add, &QPushButton::clicked, this, &DevicesTab::addDevice);
    connect(m_emptyAdd, &QPushButton::clicked, this, &DevicesTab::addDevice);
    // A click opens the card; so do Enter and a double click (activated), once.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &i) { openRow(i.row()); });
    connect(m_list, &QListView::activated, this, [this](const QModelIndex &i) { openRow(i.row()); });
    // Puts the widgets into a consistent state before the first load. m_loadedOnce is still false
    // here, which keeps the empty card hidden.
    render();
}

DevicesTab::~DevicesTab() = default;

// Excludes two roles by name; any other role string passes, so a new read-only role has to be
// added here.
bool DevicesTab::mayAdd() const
{
    const QString role = m_services.session().role();
    return role != u"superadmin" && role != u"org_viewer";
}

// Puts off the first fetch until the tab is shown. Later shows do not fetch again, and neither
// does the first one if load() was called earlier.
void DevicesTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loadedOnce)
        return;
    m_loadedOnce = true;
    load();
}

void DevicesTab::load()
{
    if (m_loading)
        return;
    m_loadedOnce = true;
    // Set before render(), so the spinner appears and the refresh and retry buttons are disabled
    // while the request runs.
    m_loading = true;
    render();
    auto loading = attempt(fetchDevicesPage(m_services.session().api().scopedTo(this)));
    // With this as the context object, the callback is not run if the tab is destroyed before the
    // task finishes.
    QCoro::connect(std::move(loading), this, [this](const Outcome<DevicesPage> &outcome) { _loaded(outcome); });
}

// Ends the load that load() began. Success replaces sites and devices together; failure touches
// neither and only sets the error text.
void DevicesTab::_loaded(const Outcome<DevicesPage> &outcome)
{
    m_loading = false;
    if (!outcome) {
        // The rows shown so far stay; the message says the refresh failed.
        m_error = prefixedErrorText("加载失败：", outcome.failure());
    } else {
        m_error.clear();
        m_sites = outcome.value().sites;
        m_devices->setDevices(outcome.value().devices);
    }
    render();
    // Emitted last, so listeners find the flag, the data and the widgets already updated.
    Q_EMIT loaded();
}

void DevicesTab::setFilter(const QString &filter)
{
    m_shown->setFilter(filter);
    // Compares with the value the model holds, not the argument. In an exclusive group
    // setChecked(false) does not clear the checked chip; it gives way when the matching chip is
    // checked.
    for (qsizetype i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(QString::fromLatin1(kChips[i].filter) == m_shown->filter());
    render();
}

void DevicesTab::render()
{
    // Counts all devices, not just those that pass the filter. With 5 devices and a search that
    // matches none, the subtitle still says 5, the list stays visible but empty, and the "暂无设备"
    // message appears.
    const int total = m_devices->rowCount();
    m_subtitle->setText(tr("%n 台 · 在线 {online} 台", nullptr, total)
                            .replace(QStringLiteral("{online}"), QString::number(m_devices->onlineCount())));
    const bool add = mayAdd();
    m_add->setVisible(add);
    m_refresh->setEnabled(!m_loading);

    const bool known = total > 0;
    // The spinner is for a load with no rows to show; when rows exist, a refresh leaves them in
    // view without it.
    m_spinner->setVisible(m_loading && !known);
    QString message;
    if (!m_error.isEmpty())
        message = m_error;
    else if (!m_loading && known && m_shown->rowCount() == 0)
        message = tr("暂无设备");
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
    m_message->setProperty("role", m_error.isEmpty() ? QStringLiteral("muted") : QStringLiteral("error"));
    // A style sheet rule that selects on a property is not evaluated again when the property
    // changes, so the label is unpolished and polished to pick up the new role.
    m_message->style()->unpolish(m_message);
    m_message->style()->polish(m_message);
    m_retry->setVisible(!m_error.isEmpty());
    m_retry->setEnabled(!m_loading);
    // The empty card needs a finished load without an error and without devices. m_loadedOnce
    // tells "nothing there" from "not asked yet".
    const bool empty = !m_loading && m_error.isEmpty() && !known && m_loadedOnce;
    m_empty->setVisible(empty);
    m_emptyAdd->setVisible(add);
    m_list->setVisible(known);
}

void DevicesTab::openRow(int row)
{
    if (row < 0 || row >= m_shown->rowCount())
        return;
    // row counts only the shown cards. If the filter hides source row 0, shown row 0 can map to
    // source row 1, and using it unmapped would open the wrong device.
    const int source = m_shown->mapToSource(m_shown->index(row, 0)).row();
    openDevice(m_devices->at(source));
}

void DevicesTab::openDevice(const Device &device)
{
    // One user action can emit both clicked and activated; the second call ends here because the
    // sheet is already visible. m_sheet is a QPointer, so it turns null once the sheet is deleted.
    if (m_sheet && m_sheet->isVisible())
        return;
    // The sheet takes the device and the sites by value, so a reload that replaces the rows while
    // it is open does not change what it holds.
    auto *sheet = new DeviceDetailSheet(m_services, device, m_sites, this);
    m_sheet = sheet;
    connect(sheet, &QDialog::finished, this, [this, sheet](int result) {
        // The sheet is still emitting finished at this point, so its deletion is deferred to the
        // event loop.
        sheet->deleteLater();
        if (result == QDialog::Accepted)
            load();
    });
    giveFocusBackWhenDone(sheet);
    sheet->setWindowModality(Qt::WindowModal);
    // open() returns at once; the result arrives later through the finished handler above.
    sheet->open();
}

void DevicesTab::addDevice()
{
    // Checked again here because the method is public and can be called without the buttons that
    // render() hides.
    if (!mayAdd())
        return;
    AddDeviceDialog::offer(this, m_services.session().api(), [this] { load(); });
}
