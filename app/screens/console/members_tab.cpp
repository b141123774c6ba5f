/*
 * Builds the members page and carries out its actions. One list view shows three joined models
 * (users, section rows, clients), while the delegate and the accessible text both read the shared
 * m_state for busy ids and this computer's client id. load() fetches a page, _loaded() copies it
 * into the models, and render() brings the status line and buttons in step with the flags. Actions
 * start in openActions() and go through userAction() or clientAction() to a dialog or an API call.
 * A successful change is followed by a new load() instead of an edit of the rows in place.
 */
#include "app/screens/console/members_tab.h"

#include "app/api/api.h"
#include "app/api/api_outcome.h"
#include "app/base/velmora_localizations.h"
#include "app/base/velmora_translator.h"
#include "app/console/console_list_models.h"
#include "app/screens/console/access_rules_screen.h"
#include "app/screens/console/member_dialogs.h"
#include "app/screens/login/sign_in_errors.h"
#include "app/screens/orgs/orgs_screen.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/page_stack.h"
#include "app/screens/widgets/plain_text.h"
#include "app/screens/widgets/shown_list_view.h"
#include "app/screens/widgets/spinner.h"
#include "app/services/app_services.h"
#include "app/session/session.h"

#include <QBoxLayout>
#include <QConcatenateTablesProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

using namespace Qt::Literals::StringLiterals;

namespace {

QIcon dangerIcon()
{
    QPixmap pm(12, 12);
    // A new pixmap has undefined content, so it is cleared before the dot is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 38, 38));
    // 2 pixels of margin, 8 of dot and 2 of margin fill the 12 pixel square, which centres the
    // dot.
    p.drawEllipse(QRectF(2, 2, 8, 8));
    return QIcon(pm);
}

// The object name is the action's key, independent of the interface language: the triggered
// handlers hand it to userAction or clientAction, so it must match the strings compared there.
QAction *menuAction(QMenu *menu, const QString &text, const QString &name, bool danger = false)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(name);
    if (danger)
        a->setIcon(dangerIcon());
    return a;
}

// All rows of the tab; what a screen reader hears of a row also says which client is this
// computer's and which row has an action under way.
class MemberRows : public QConcatenateTablesProxyModel {
public:
    MemberRows(const ClientUserListModel &users, const AccessClientListModel &clients, const MemberRowState &state,
               QObject *parent)
        : QConcatenateTablesProxyModel(parent), m_users(users), m_clients(clients), m_state(state)
    {
    }

    // Only the accessible text of a valid row is extended; other roles pass through unchanged.
    QVariant data(const QModelIndex &index, int role) const override
    {
        QVariant value = QConcatenateTablesProxyModel::data(index, role);
        if (role != Qt::AccessibleTextRole || !index.isValid())
            return value;
        // The index counts rows of the joined model. With 3 users and 1 section row, joined row 5
        // is row 1 of the clients, and only that source row may be used with m_clients.at().
        const QModelIndex source = mapToSource(index);
        QString text = value.toString();
        if (source.model() == &m_clients) {
            const QString id = m_clients.at(source.row()).id;
            // An empty own id means the store named no client, so it must not match a record.
            if (!m_state.ownClientId.isEmpty() && id == m_state.ownClientId)
                text += u", "_s + Velmora::tr("本机");
            if (m_state.busyClients.contains(id))
                text += u", "_s + Velmora::tr("处理中…");
        } else if (source.model() == &m_users && m_state.busyUsers.contains(m_users.at(source.row()).id)) {
            text += u", "_s + Velmora::tr("处理中…");
        }
        return text;
    }

private:
    // These are references, not copies: a change to the busy sets is seen at the next read, but no
    // model signal announces it.
    const ClientUserListModel &m_users;
    const AccessClientListModel &m_clients;
    const MemberRowState &m_state;
};

} // namespace

// The initialisers follow the declaration order, which matters: m_state, m_users and m_clients
// must exist before m_rows keeps references to them. The body has an order too: selectionModel()
// can be connected only after setModel(), and applyTheme() and render() come last because they use
// the finished widgets.
MembersTab::MembersTab(AppServices &services, QWidget *parent)
    : QWidget(parent), m_services(services),
      m_chinese(VelmoraLocalizations::forSettings(services.settings()).isChinese()),
      m_users(new ClientUserListModel(this)), m_sections(new MemberSectionModel(this)),
      m_clients(new AccessClientListModel(this)), m_rows(new MemberRows(*m_users, *m_clients, m_state, this))
{
    setObjectName(u"membersTab"_s);
    // The order of these calls is the order of the rows on screen, and clientRow depends on the
    // offset it creates.
    m_rows->addSourceModel(m_users);
    m_rows->addSourceModel(m_sections);
    m_rows->addSourceModel(m_clients);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 12, 14, 8);
    outer->setSpacing(8);
    auto *titleRow = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(makeLabel(Velmora::tr("成员"), u"title"_s, this));
    auto *subtitle = makeLabel(Velmora::tr("员工账号 · 登录 App 即可接入内网"), u"muted"_s, this);
    subtitle->setWordWrap(true); // longer than the window's width in English
    titles->addWidget(subtitle);
    titleRow->addLayout(titles, 1);
    m_refresh = makeButton(Velmora::tr("刷新"), u"link"_s, u"membersRefresh"_s, this);
    titleRow->addWidget(m_refresh, 0, Qt::AlignTop);
    outer->addLayout(titleRow);

    m_headerButtons = new QBoxLayout(QBoxLayout::LeftToRight);
    m_headerButtons->setSpacing(8);
    m_invited = makeButton(Velmora::tr("受邀成员"), QString(), u"membersInvited"_s, this);
    m_orgRules = makeButton(Velmora::tr("全企业访问策略"), QString(), u"membersOrgRules"_s, this);
    // Their width sets no minimum for the tab (a page not shown in the home would keep the row side
    // by side and widen the window): fitHeaderButtons stacks them when they do not fit.
    for (QPushButton *b : {m_invited, m_orgRules})
        b->setSizePolicy(QSizePolicy::Ignored, b->sizePolicy().verticalPolicy());
    m_headerButtons->addWidget(m_invited, 1);
    m_headerButtons->addWidget(m_orgRules, 1);
    outer->addLayout(m_headerButtons);

    auto *statusRow = new QHBoxLayout;
    m_spinner = new Spinner(16, this);
    m_status = makeLabel(QString(), u"muted"_s, this);
    m_status->setObjectName(u"membersStatus"_s);
    statusRow->addWidget(m_spinner);
    statusRow->addWidget(m_status, 1);
    outer->addLayout(statusRow);

    // The delegate refers to m_state too, so whoever changes m_state repaints the viewport
    // afterwards.
    m_delegate = new MemberListDelegate(*m_rows, *m_users, *m_sections, *m_clients, m_state, this);
    m_list = new ShownListView(this);
    m_list->setObjectName(u"membersList"_s);
    m_list->setAccessibleName(Velmora::tr("成员"));
    m_list->setModel(m_rows);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSpacing(4);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMouseTracking(true);
    m_list->setStyleSheet(u"QListView { background: transparent; border: none; }"_s);
    // The list has the keyboard focus and would handle key presses itself, so they are caught
    // before it sees them.
    m_list->installEventFilter(this);
    m_delegate->setView(m_list);
    outer->addWidget(m_list, 1);

    // One "⋯" button that follows the current row: the row's actions as a real control.
    m_rowButton = makeButton(u"⋯"_s, QString(), u"memberRowActions"_s, m_list->viewport());
    // The button is a child of the viewport, so placeRowButton can use visualRect() coordinates
    // without mapping them.
    m_rowButton->setStyleSheet(u"padding: 0px;"_s);
    m_rowButton->setFixedSize(36, 28);
    m_rowButton->hide();

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_add = makeButton(u"＋ "_s + Velmora::tr("添加员工"), u"primary"_s, u"membersAdd"_s, this);
    m_add->setAccessibleName(Velmora::tr("添加员工"));
    bottom->addWidget(m_add);
    outer->addLayout(bottom);

    connect(m_refresh, &QPushButton::clicked, this, &MembersTab::load);
    connect(m_invited, &QPushButton::clicked, this, &MembersTab::openInvitedMembers);
    connect(m_orgRules, &QPushButton::clicked, this, &MembersTab::openOrganizationRules);
    connect(m_add, &QPushButton::clicked, this, &MembersTab::addMember);
    connect(m_list, &QListView::clicked, this, &MembersTab::openActions);
    // The button keeps no row of its own; it acts on the row that is current when it is clicked.
    connect(m_rowButton, &QPushButton::clicked, this, [this] { openActions(m_list->currentIndex()); });
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, &MembersTab::placeRowButton);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &MembersTab::placeRowButton);
    // Rows move when others are inserted or removed above them; placed once the view has laid them out.
    const auto placeLater = [this] {
        QMetaObject::invokeMethod(this, &MembersTab::placeRowButton, Qt::QueuedConnection);
    };
    connect(m_rows, &QAbstractItemModel::rowsInserted, this, placeLater);
    connect(m_rows, &QAbstractItemModel::rowsRemoved, this, placeLater);
    connect(m_rows, &QAbstractItemModel::layoutChanged, this, &MembersTab::placeRowButton);

    Session &state = services.session();
    // The style is worked out again on each session change, whatever it was about, and the repaint
    // makes the delegate use it.
    const auto applyTheme = [this, &state] {
        m_state.style = ThemeStyle::forCode(visualThemeCode(state.theme().current()));
        m_list->viewport()->update();
    };
    // The connection reports later changes only, so the first style is set by a direct call.
    applyTheme();
    connect(&state, &Session::changed, this, applyTheme);
    render();
}

// The first fetch waits until the tab is shown. m_loadedOnce is set only by a successful load, so
// after a failure the next show tries again; after a success, showing the tab fetches nothing.
void MembersTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_loadedOnce && !m_loading)
        load();
    // The list's rows have no place while it is hidden: the row button is placed again once shown.
    QMetaObject::invokeMethod(this, &MembersTab::placeRowButton, Qt::QueuedConnection);
}

void MembersTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitHeaderButtons();
    placeRowButton();
}

void MembersTab::fitHeaderButtons()
{
    // Side by side when both fit the width, else one above the other.
    const int needed = m_invited->sizeHint().width() + m_orgRules->sizeHint().width() + m_headerButtons->spacing();
    // 28 is the left and right margin of the outer layout, 14 each. If the buttons need 150 and
    // 180 with a spacing of 8, that is 338: a tab 366 wide keeps them side by side, one 365 wide
    // stacks them.
    const int available = width() - 28;
    m_headerButtons->setDirection(needed <= available ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// Returning true keeps the list from also acting on the key, for example selecting with Space.
// Keys not named here go on to the list as usual.
bool MembersTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Menu:
            openActions(m_list->currentIndex());
            return true;
        case Qt::Key_F5:
            load();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// At most one fetch runs at a time. Calls made meanwhile are folded into one: three calls during a
// fetch set the same flag and lead to a single further fetch, started by _loaded().
void MembersTab::load()
{
    if (m_loading) {
        m_reloadAgain = true;
        return;
    }
    m_loading = true;
    render();
    auto loading = attempt(fetchMembersPage(m_services.session().api().scopedTo(this)));
    // The tab is the context object of the continuation, so it is not called once the tab has been
    // destroyed.
    QCoro::connect(std::move(loading), this, [this](const Outcome<MembersPage> &outcome) { _loaded(outcome); });
}

// A result overtaken by a later request is dropped, good or bad, without touching the models or
// emitting loaded(); the fetch that follows it reports instead. After a failure the earlier rows
// stay on screen below the error text.
void MembersTab::_loaded(const Outcome<MembersPage> &outcome)
{
    // This must come before load() below, which would otherwise take the fetch as still running,
    // set m_reloadAgain again and start nothing.
    m_loading = false;
    if (m_reloadAgain) {
        m_reloadAgain = false;
        load();
        return;
    }
    if (!outcome) {
        m_error = prefixedErrorText("加载失败：", outcome.failure());
    } else {
        const MembersPage &page = outcome.value();
        m_error.clear();
        m_loadedOnce = true;
        Session &state = m_services.session();
        // This computer's own client, as the store holds it now; a store failure keeps what was known.
        state.readActiveAdminClient();
        m_state.ownClientId = state.activeAdminClientId().value_or(QString());
        // Kept for addMember(), which passes the sites to its sheet.
        m_sites = page.sites;
        m_users->replace(page.users);
        // The client part of a page can fail alone. The earlier client rows then stay, and the
        // error row takes the place of their heading.
        if (!page.clientsError)
            m_clients->replace(page.clients);
        // This gives zero to two rows: the hint if there are no users, then either the error or
        // the heading. With users but no clients and no error there is none.
        QList<MemberSectionModel::Row> sections;
        if (page.users.isEmpty())
            sections.append({MemberSectionModel::Kind::usersHint, Velmora::tr("还没有员工账号"),
                             Velmora::tr("点击右下角「添加员工」创建账号，员工用该账号登录 App 即可接入内网")});
        if (page.clientsError)
            sections.append({MemberSectionModel::Kind::clientsError, Velmora::tr("员工终端加载失败，请刷新重试"), {}});
        else if (!page.clients.isEmpty())
            sections.append(
                {MemberSectionModel::Kind::clientsHeading, Velmora::tr("员工终端"),
                 Velmora::tr("由「本机接入」或直接发配置生成的接入节点，序列号 SC- 开头，不占硬件设备名额")});
        m_sections->setRows(sections);
    }
    render();
    // ownClientId may have changed without a model signal, so the visible rows are painted again.
    m_list->viewport()->update();
    Q_EMIT loaded();
}

// Derives the status line and the buttons from the flags, so it is called after m_loading, m_error
// or m_adding changes. m_error is cleared only by a successful load, so with users listed an old
// error stays visible during a retry.
void MembersTab::render()
{
    // A reload with users on screen shows no spinner and only disables the refresh button; with an
    // empty user list each reload counts as a first one.
    const bool firstLoad = m_loading && m_users->rowCount() == 0;
    m_spinner->setVisible(firstLoad);
    m_refresh->setEnabled(!m_loading);
    QString status;
    if (firstLoad)
        status = Velmora::tr("加载中…");
    else if (!m_error.isEmpty())
        status = m_error;
    m_status->setText(status);
    m_status->setProperty("role", firstLoad || m_error.isEmpty() ? u"muted"_s : u"error"_s);
    // Style sheet rules that select on a property are not evaluated again when it changes;
    // unpolishing and polishing makes the new role take effect.
    m_status->style()->unpolish(m_status);
    m_status->style()->polish(m_status);
    m_status->setVisible(!status.isEmpty());
    // A viewer's account reads the console only: its writes are offered disabled, saying why.
    const bool readOnly = m_services.session().role() == u"org_viewer";
    m_add->setEnabled(!m_adding && !readOnly);
    m_add->setToolTip(readOnly ? Velmora::tr("只读账号") : QString());
    m_add->setAccessibleDescription(readOnly ? Velmora::tr("只读账号") : QString());
    placeRowButton();
}

// Runs whenever the current row, the scroll position, the size or the rows may have changed, and
// works out the place afresh each time. The button is hidden when the current row is not a user or
// client, or lies wholly outside the viewport.
void MembersTab::placeRowButton()
{
    const QModelIndex current = m_list->currentIndex();
    const auto kind = m_delegate->kindOf(current);
    if (kind != MemberListDelegate::Kind::user && kind != MemberListDelegate::Kind::client) {
        m_rowButton->hide();
        return;
    }
    const QRect r = m_list->visualRect(current);
    if (!r.isValid() || !m_list->viewport()->rect().intersects(r)) {
        m_rowButton->hide();
        return;
    }
    const QString name = plaintext::oneLine(current.data(Qt::DisplayRole).toString());
    m_rowButton->setAccessibleName(Velmora::tr("操作") + u" · "_s + name);
    m_rowButton->setToolTip(plaintext::toolTip(Velmora::tr("操作") + u" · "_s + name));
    // In a user card the button sits in the lower right corner; in a client row it is centred
    // vertically. With the button at 36 by 28, a card with right 391 and bottom 99 puts it at 347,
    // 63; a client row with its centre at y 50 puts it at y 36.
    m_rowButton->move(r.right() - m_rowButton->width() - 8, kind == MemberListDelegate::Kind::user
                                                                ? r.bottom() - m_rowButton->height() - 8
                                                                : r.center().y() - m_rowButton->height() / 2);
    m_rowButton->show();
    m_rowButton->raise();
}

// Returns a row of the joined model, not of m_users. The first match wins.
int MembersTab::userRow(const QString &username) const
{
    for (int i = 0; i < m_users->rowCount(); ++i) {
        if (m_users->at(i).username == username)
            return m_rows->mapFromSource(m_users->index(i)).row();
    }
    return -1;
}

// Client rows come after the users and section rows: with 3 users and 1 section row, the first
// client is row 4.
int MembersTab::clientRow(const QString &id) const
{
    for (int i = 0; i < m_clients->rowCount(); ++i) {
        if (m_clients->at(i).id == id)
            return m_rows->mapFromSource(m_clients->index(i)).row();
    }
    return -1;
}

void MembersTab::openActions(const QModelIndex &index)
{
    // kindOf fills this with the row in the item's own model, which is what the at() calls below
    // need; index.row() would be wrong for clients.
    int row = -1;
    const auto kind = m_delegate->kindOf(index, &row);
    if (kind != MemberListDelegate::Kind::user && kind != MemberListDelegate::Kind::client)
        return;
    // Making the row current also moves the row button to it, through currentChanged.
    m_list->setCurrentIndex(index);
    auto *menu = new QMenu(this);
    menu->setObjectName(kind == MemberListDelegate::Kind::user ? u"memberMenu"_s : u"clientMenu"_s);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool readOnly = m_services.session().role() == u"org_viewer";
    if (readOnly) {
        // The reason the changes below are greyed out, read first.
        QAction *reason = menu->addAction(Velmora::tr("只读账号"));
        reason->setObjectName(u"readOnly"_s);
        reason->setEnabled(false);
    }
    if (kind == MemberListDelegate::Kind::user) {
        // A copy, because a load may replace the model's rows while the menu is open.
        const ClientUser user = m_users->at(row);
        const bool busy = m_state.busyUsers.contains(user.id);
        menu->setAccessibleName(MemberListDelegate::nameOf(user));
        menuAction(menu, Velmora::tr("访问权限"), u"acl"_s);
        menuAction(menu, Velmora::tr("改手机"), u"phone"_s);
        // Any status other than active offers resuming.
        if (user.status == "active"_L1)
            menuAction(menu, Velmora::tr("停用"), u"suspend"_s);
        else
            menuAction(menu, Velmora::tr("恢复"), u"resume"_s);
        menuAction(menu, Velmora::tr("重置密码"), u"resetpw"_s);
        menuAction(menu, Velmora::tr("删除"), u"delete"_s, true);
        // Access rules stay available for a busy user and for a read-only account; the other
        // entries need neither to hold. The reason row is excluded by name, or this loop could
        // enable it again.
        for (QAction *a : menu->actions())
            a->setEnabled(a->objectName() != u"readOnly" && ((!busy && !readOnly) || a->objectName() == u"acl"));
        connect(menu, &QMenu::triggered, this, [this, user](QAction *a) { userAction(user, a->objectName()); });
    } else {
        const AccessClient client = m_clients->at(row);
        const bool busy = m_state.busyClients.contains(client.id);
        menu->setAccessibleName(MemberListDelegate::clientNameOf(client));
        menuAction(menu, Velmora::tr("访问权限"), u"acl"_s);
        menuAction(menu, Velmora::tr("吊销"), u"revoke"_s, true)->setEnabled(!busy && !readOnly);
        connect(menu, &QMenu::triggered, this, [this, client](QAction *a) { clientAction(client, a->objectName()); });
    }
    // The menu's right edge lies 8 pixels inside the row's right edge, and its top 8 pixels below
    // the row's top.
    const QRect r = m_list->visualRect(index);
    menu->popup(m_list->viewport()->mapToGlobal(QPoint(r.right() - menu->sizeHint().width() - 8, r.top() + 8)));
    // For a read-only account entry 0 is the disabled reason, so the keyboard starts at entry 1,
    // the access rules.
    menu->setActiveAction(menu->actions().value(readOnly ? 1 : 0));
}

// Actions are matched by object name; an unknown name does nothing.
void MembersTab::userAction(const ClientUser &user, const QString &action)
{
    const QString name = MemberListDelegate::nameOf(user);
    if (action == u"acl") {
        // An empty device id is what openOrganizationRules passes for the whole organization, so
        // going on would open those rules under this member's name.
        if (user.deviceId.isEmpty()) {
            showNotice(this, Velmora::tr("该员工还没有关联员工终端，登录一次 App 后再设置"));
            return;
        }
        openAccessRules(user.deviceId, name);
    } else if (action == u"phone") {
        auto editing = MemberPhoneDialog::run(this, m_services.session().api(), user, name);
        QCoro::connect(std::move(editing), this, [this](MemberPhoneDialog::Ended ended) {
            if (ended == MemberPhoneDialog::Ended::cancelled)
                return;
            // Cancelled while its call ran, the change may have reached the cloud: the list says.
            if (ended == MemberPhoneDialog::Ended::changed)
                showNotice(this, Velmora::tr("操作成功"));
            load();
        });
    } else if (action == u"suspend") {
        setUserStatus(user, u"suspended"_s);
    } else if (action == u"resume") {
        setUserStatus(user, u"active"_s);
    } else if (action == u"resetpw") {
        resetPassword(user);
    } else if (action == u"delete") {
        deleteUser(user);
    }
}

// The busy mark lets one status change or deletion run per user; _userDone removes it on success
// and on failure, otherwise the row would stay locked.
void MembersTab::setUserStatus(const ClientUser &user, const QString &status)
{
    if (m_state.busyUsers.contains(user.id))
        return;
    m_state.busyUsers.insert(user.id);
    m_list->viewport()->update();
    // The callback runs after this call has returned, when the reference may no longer be valid,
    // so it captures a copy of the id.
    const QString id = user.id;
    auto changing = attemptCall(m_services.session().api().scopedTo(this), &Api::setClientUserStatus, id, status);
    QCoro::connect(std::move(changing), this, [this, id](const Outcome<void> &outcome) { _userDone(id, outcome); });
}

// The user is marked busy only after confirming, so a cancelled question leaves nothing to undo.
void MembersTab::deleteUser(const ClientUser &user)
{
    if (m_state.busyUsers.contains(user.id))
        return;
    const QString name = MemberListDelegate::nameOf(user);
    auto asking = confirmDestructive(this, Velmora::tr("删除员工") + u" · "_s + name,
                                     Velmora::tr("删除后该员工无法再登录接入，确定吗？"), u"deleteMemberDialog"_s);
    const QString id = user.id;
    QCoro::connect(std::move(asking), this, [this, id](bool confirmed) {
        // Checked a second time because another action on the same user may have started while the
        // question was open.
        if (!confirmed || m_state.busyUsers.contains(id))
            return;
        m_state.busyUsers.insert(id);
        m_list->viewport()->update();
        auto deleting = attemptCall(m_services.session().api().scopedTo(this), &Api::deleteClientUser, id);
        QCoro::connect(std::move(deleting), this, [this, id](const Outcome<void> &outcome) { _userDone(id, outcome); });
    });
}

// No password in the result means nothing was reset, and the list is left alone. Otherwise the
// reload starts before the new credentials are shown, so it does not wait for that dialog to
// close.
void MembersTab::resetPassword(const ClientUser &user)
{
    const QString username = user.username;
    auto resetting = ResetPasswordDialog::run(this, m_services.session().api(), user);
    QCoro::connect(std::move(resetting), this, [this, username](const std::optional<QString> &password) {
        if (!password)
            return;
        showNotice(this, Velmora::tr("操作成功"));
        load();
        auto showing = CredentialsDialog::present(this, Velmora::tr("密码已重置"), username, *password, m_chinese);
        QCoro::connect(std::move(showing), this, [] {});
    });
}

// Common end of status changes and deletions. The mark goes first, so a failed action can be tried
// again; only a success fetches the list.
void MembersTab::_userDone(const QString &id, const Outcome<void> &outcome)
{
    m_state.busyUsers.remove(id);
    m_list->viewport()->update();
    showNotice(this, outcome ? Velmora::tr("操作成功") : prefixedErrorText("操作失败：", outcome.failure()));
    if (outcome)
        load();
}

// A client's own id serves as the device id for its rules, whereas a user's rules go by the
// separate deviceId.
void MembersTab::clientAction(const AccessClient &client, const QString &action)
{
    if (action == u"acl")
        openAccessRules(client.id, MemberListDelegate::clientNameOf(client));
    else if (action == u"revoke")
        revokeClient(client);
}

// Follows the same course as deleteUser, with busyClients: check, ask, check again, then mark and
// call.
void MembersTab::revokeClient(const AccessClient &client)
{
    if (m_state.busyClients.contains(client.id))
        return;
    auto asking =
        confirmDestructive(this, Velmora::tr("吊销员工终端") + u" · "_s + MemberListDelegate::clientNameOf(client),
                           Velmora::tr("吊销后该设备无法再接入，需重新生成配置。确定吗？"), u"revokeClientDialog"_s);
    const QString id = client.id;
    QCoro::connect(std::move(asking), this, [this, id](bool confirmed) {
        if (!confirmed || m_state.busyClients.contains(id))
            return;
        m_state.busyClients.insert(id);
        m_list->viewport()->update();
        auto revoking = attemptCall(m_services.session().api().scopedTo(this), &Api::revokeClient, id);
        QCoro::connect(std::move(revoking), this, [this, id](const Outcome<void> &outcome) {
            // Removed before the outcome is looked at, so both ways out free the row.
            m_state.busyClients.remove(id);
            m_list->viewport()->update();
            if (!outcome) {
                showNotice(this, prefixedErrorText("吊销失败：", outcome.failure()));
                return;
            }
            showNotice(this, Velmora::tr("已吊销"));
            load();
        });
    });
}

// This method is public, so the flag is checked here as well as disabling the button; a second
// sheet cannot open over the first.
void MembersTab::addMember()
{
    if (m_adding)
        return;
    m_adding = true;
    render();
    // m_sites comes from the last successful load and is empty before it.
    auto adding = AddMemberSheet::run(this, m_services.session().api(), m_sites);
    QCoro::connect(std::move(adding), this, [this](const std::optional<AddMemberSheet::Created> &created) {
        // Cleared before the result is checked, so that a cancelled sheet enables the button
        // again.
        m_adding = false;
        render();
        if (!created)
            return;
        load();
        auto showing = CredentialsDialog::present(this, Velmora::tr("员工账号已创建"), created->account,
                                                  created->password, m_chinese);
        QCoro::connect(std::move(showing), this, [] {});
    });
}

// Does nothing when the tab is not inside a page stack.
void MembersTab::openAccessRules(const QString &deviceId, const QString &title)
{
    if (PageStack *stack = PageStack::of(this))
        stack->push(new AccessRulesScreen(m_services, deviceId, title));
}

void MembersTab::openInvitedMembers()
{
    if (PageStack *stack = PageStack::of(this))
        stack->push(new OrgsScreen(m_services, OrgsScreen::Mode::members));
}

// The empty device id selects the rules of the whole organization instead of one device.
void MembersTab::openOrganizationRules()
{
    openAccessRules(QString(), Velmora::tr("全企业"));
}
