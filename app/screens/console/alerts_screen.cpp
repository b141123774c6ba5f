/*
 * Fetches alert records and shows them as painted cards under a header with their count and a
 * status row. A load runs from load() through fetchAlerts() to _loaded(), which either replaces
 * the model's rows or stores an error text. The model, m_loading, m_loadedOnce and m_error are the
 * shared state, and render() derives the header, spinner, status line and refresh button from
 * them, so it has to run after these change. The list draws its rows through a delegate, whose
 * sizeHint() and paint() must agree on fonts, gaps and text width.
 */
#include "app/screens/console/alerts_screen.h"

#include "app/api/api.h"
#include "app/api/api_outcome.h"
#include "app/base/velmora_localizations.h"
#include "app/base/velmora_translator.h"
#include "app/console/alert_age.h"
#include "app/console/console_list_models.h"
#include "app/screens/console/console_row_paint.h"
#include "app/screens/login/sign_in_errors.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/page_stack.h"
#include "app/screens/widgets/shown_list_view.h"
#include "app/screens/widgets/spinner.h"
#include "app/services/app_services.h"
#include "app/session/session.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qreal kPad = 14;
constexpr qreal kGap = 6;
constexpr int kSpacing = 5;

// Takes the Api by value because a coroutine keeps its own parameters in its frame: the object is
// still there when the work resumes after co_await, even if the caller's temporary is gone.
QCoro::Task<QList<Alert>> fetchAlerts(Api api)
{
    auto reading = api.alerts();
    const QList<QJsonObject> list = co_await std::move(reading);
    QList<Alert> alerts = recordsFrom<Alert>(list);
    co_return alerts;
}

struct Severity {
    QString label;
    QColor color;
};

// Matches the severity text exactly; a value other than "critical" or "warning", including an
// empty one, falls through to the grey tag.
Severity severityOf(const Alert &a)
{
    if (a.severity == "critical"_L1)
        return {Velmora::tr("严重"), consolepaint::danger()};
    if (a.severity == "warning"_L1)
        return {Velmora::tr("警告"), consolepaint::amber()};
    return {Velmora::tr("提示"), consolepaint::grey()};
}

QString titleOf(const Alert &a)
{
    return alertTitle(a);
}

// Joins serial number and organization, leaving out the separator when one is missing: "SN1" and
// "Acme" give "SN1 · Acme", while an empty serial number gives "Acme". An empty result tells
// sizeHint() and paint() to drop the third line together with its gap.
QString placeOf(const Alert &a)
{
    if (a.deviceSn.isEmpty() && a.orgName.isEmpty())
        return {};
    QString line = a.deviceSn;
    if (!a.orgName.isEmpty())
        line += a.deviceSn.isEmpty() ? a.orgName : u" · "_s + a.orgName;
    return line;
}

} // namespace

// One alert card: the severity tag and the age on the first line, the title (wrapped), then the
// device and organization.
class AlertCardDelegate : public QStyledItemDelegate {
public:
    // The age text comes from a callback, so the delegate needs neither a clock nor the language
    // texts.
    AlertCardDelegate(std::function<QString(const Alert &)> age, QObject *parent)
        : QStyledItemDelegate(parent), m_age(std::move(age))
    {
    }

    // Stores the style without repainting; the caller has to update the viewport afterwards.
    void setStyle(const ThemeStyle &style) { m_style = style; }
    void setView(const QListView *view) { m_view = view; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const Alert *a = alertOf(index);
        if (!a)
            return {};
        QStyleOptionViewItem sized = option;
        // The title's height depends on where it wraps, so the width must be settled first, and it
        // is taken from the view instead of option.rect. With a viewport of 400 and a spacing of 5
        // the row is 390 wide, which leaves 390 - 2 * 14 = 362 for the text.
        sized.rect.setWidth(rowWidth());
        const qreal width = textWidth(sized);
        const QFont small = consolepaint::smallFont(option.font);
        // Adds up the same steps by which paint() moves y down. A gap or line changed in one of
        // them must be changed in the other, or the text is cut or leaves a hole at the bottom of
        // the card.
        qreal h = kPad + consolepaint::tagHeight(small) + kGap + titleHeight(*a, option.font, width);
        if (!placeOf(*a).isEmpty())
            h += kGap + QFontMetricsF(small).height();
        h += kPad;
        // Rounds up, since dropping the fraction could cut the last line by part of a pixel.
        return {rowWidth(), int(std::ceil(h))};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const Alert *a = alertOf(index);
        if (!a)
            return;
        const QRectF r = QRectF(option.rect);
        consolepaint::card(p, r, m_style, option);
        const QFont small = consolepaint::smallFont(option.font);
        const QFont title = consolepaint::titleFont(option.font);
        const Severity sev = severityOf(*a);
        qreal y = r.top() + kPad;
        consolepaint::tag(p, QPointF(r.left() + kPad, y), sev.label, sev.color, small);
        const QString age = m_age(*a);
        // card() and tag() restore the painter themselves; this save covers the font and pen
        // changes made from here on, so they don't leak into the next row.
        p->save();
        p->setFont(small);
        p->setPen(m_style.muted);
        if (!age.isEmpty())
            p->drawText(QRectF(r.left() + kPad, y, r.width() - 2 * kPad, consolepaint::tagHeight(small)),
                        Qt::AlignRight | Qt::AlignVCenter, age);
        y += consolepaint::tagHeight(small) + kGap;
        const qreal width = textWidth(option);
        // Measured again with the width of the actual row, because the height is needed both for
        // the title's rectangle and to place the line below it.
        const qreal th = titleHeight(*a, option.font, width);
        p->setFont(title);
        p->setPen(m_style.text);
        p->drawText(QRectF(r.left() + kPad, y, width, th), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                    titleOf(*a));
        y += th;
        const QString place = placeOf(*a);
        if (!place.isEmpty()) {
            y += kGap;
            p->setFont(small);
            p->setPen(m_style.muted);
            const QFontMetricsF fm(small);
            p->drawText(QRectF(r.left() + kPad, y, width, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        fm.elidedText(place, Qt::ElideRight, width));
        }
        p->restore();
    }

private:
    // Cards span the view's width (a list view gives each row its hinted width).
    int rowWidth() const { return m_view ? std::max(m_view->viewport()->width() - 2 * m_view->spacing(), 120) : 300; }

    // Returns null for an index of another model type or a row out of range, on which sizeHint()
    // gives an empty size and paint() draws nothing. The pointer refers into the model, so use it
    // within the call and don't keep it across a replace().
    static const Alert *alertOf(const QModelIndex &index)
    {
        const auto *model = qobject_cast<const AlertListModel *>(index.model());
        if (!model || index.row() < 0 || index.row() >= model->rowCount())
            return nullptr;
        return &model->at(index.row());
    }

    // The floor of 60 keeps a very narrow row from handing a zero or negative width to the word
    // wrapping.
    static qreal textWidth(const QStyleOptionViewItem &option)
    {
        return std::max<qreal>(option.rect.width() - 2 * kPad, 60);
    }

    // Measures the wrapped title in a box 10000 high, so that the width alone decides the number
    // of lines. The font and the wrap flag must stay those paint() draws the title with.
    static qreal titleHeight(const Alert &a, const QFont &base, qreal width)
    {
        const QFontMetricsF fm(consolepaint::titleFont(base));
        return fm.boundingRect(QRectF(0, 0, width, 10000), Qt::TextWordWrap, titleOf(a)).height();
    }

    std::function<QString(const Alert &)> m_age;
    const QListView *m_view = nullptr;
    ThemeStyle m_style = ThemeStyle::forCode(QString());
};

AlertsScreen::AlertsScreen(AppServices &services, QWidget *parent)
    : QWidget(parent), m_services(services), m_model(new AlertListModel(this))
{
    setObjectName(u"alertsScreen"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_header = new PageHeader(Velmora::tr("告警") + u" (0)"_s, this);
    outer->addWidget(m_header);
    connect(m_header, &PageHeader::backRequested, this, &AlertsScreen::back);

    auto *statusRow = new QHBoxLayout;
    statusRow->setContentsMargins(16, 0, 16, 6);
    m_spinner = new Spinner(16, this);
    m_status = makeLabel(QString(), u"muted"_s, this);
    m_status->setObjectName(u"alertsStatus"_s);
    m_refresh = makeButton(Velmora::tr("刷新"), u"link"_s, u"alertsRefresh"_s, this);
    m_refresh->setAccessibleName(Velmora::tr("刷新"));
    statusRow->addWidget(m_spinner);
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_refresh, 0, Qt::AlignRight | Qt::AlignTop);
    outer->addLayout(statusRow);
    connect(m_refresh, &QPushButton::clicked, this, &AlertsScreen::load);

    const VelmoraLocalizations texts = VelmoraLocalizations::forSettings(services.settings());
    Clock &clock = services.clock();
    // The clock is read again at each call, so the ages move on whenever a card is repainted. It
    // is captured by reference and must outlive the delegate.
    m_delegate =
        new AlertCardDelegate([texts, &clock](const Alert &a) { return alertAge(a, clock.now(), texts); }, this);
    m_list = new ShownListView(this);
    m_list->setObjectName(u"alertsList"_s);
    m_list->setAccessibleName(Velmora::tr("告警"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSpacing(kSpacing);
    // Lays the rows out again when the view is resized, which the cards need because their width
    // and wrapping follow the viewport.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setWordWrap(true);
    m_list->setStyleSheet(u"QListView { background: transparent; border: none; }"_s);
    m_delegate->setView(m_list);
    auto *listRow = new QHBoxLayout;
    listRow->setContentsMargins(9, 0, 9, 0);
    listRow->addWidget(m_list);
    outer->addLayout(listRow, 1);

    Session &state = services.session();
    // Used once for the initial style and again on each change of the session. The delegate is no
    // widget and cannot repaint itself, hence the explicit update of the viewport.
    const auto applyTheme = [this, &state] {
        m_delegate->setStyle(ThemeStyle::forCode(visualThemeCode(state.theme().current())));
        m_list->viewport()->update();
    };
    applyTheme();
    connect(&state, &Session::changed, this, applyTheme);
    render();
    load();
}

QString AlertsScreen::title() const
{
    return m_header->title();
}

// Starts a load unless one is running, so repeated clicks or F5 presses don't overlap. m_loading
// is set before render() so that the button is disabled at once, and _loaded() clears it. The
// callback is bound to this and does not run once the screen is destroyed.
void AlertsScreen::load()
{
    if (m_loading)
        return;
    m_loading = true;
    render();
    auto loading = attempt(fetchAlerts(m_services.session().api().scopedTo(this)));
    QCoro::connect(std::move(loading), this, [this](const Outcome<QList<Alert>> &outcome) { _loaded(outcome); });
}

// Ends a load. A failure leaves the model and m_loadedOnce alone, so cards from an earlier load
// remain below the error. The signal comes last, when the state and the widgets already match the
// outcome.
void AlertsScreen::_loaded(const Outcome<QList<Alert>> &outcome)
{
    m_loading = false;
    if (outcome) {
        m_error.clear();
        m_loadedOnce = true;
        m_model->replace(outcome.value());
    } else {
        m_error = prefixedErrorText("加载失败：", outcome.failure());
    }
    render();
    Q_EMIT loaded();
}

void AlertsScreen::render()
{
    const int count = m_model->rowCount();
    m_header->setTitle(Velmora::tr("告警") + u" ("_s + QString::number(count) + u")"_s);
    m_refresh->setEnabled(!m_loading);
    // While loading with nothing shown yet: the spinner; a failure is shown above what was there.
    const bool firstLoad = m_loading && count == 0;
    m_spinner->setVisible(firstLoad);
    QString status;
    // The order of the cases matters: a first load hides an older error, an error goes before the
    // empty text, and the empty text needs one successful load, so a list that was not fetched yet
    // is not reported as empty.
    if (firstLoad)
        status = Velmora::tr("加载中…");
    else if (!m_error.isEmpty())
        status = m_error;
    else if (m_loadedOnce && count == 0)
        status = Velmora::tr("暂无告警");
    m_status->setText(status);
    // After a failed load with no cards, a retry still has the old m_error set while "加载中…" is
    // shown; the check of firstLoad keeps that text muted instead of in the error role.
    m_status->setProperty("role", m_error.isEmpty() || firstLoad ? u"muted"_s : u"error"_s);
    // A style sheet does not pick up a changed dynamic property by itself; unpolish and polish
    // make it evaluate the role again.
    m_status->style()->unpolish(m_status);
    m_status->style()->polish(m_status);
    m_status->setVisible(!status.isEmpty());
}

void AlertsScreen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 || event->matches(QKeySequence::Refresh)) {
        load();
        return;
    }
    if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Back)) {
        back();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Emits closed() before the pop, while the screen is still on its stack. Without a stack around
// it, the signal is all that happens.
void AlertsScreen::back()
{
    Q_EMIT closed();
    if (PageStack *stack = PageStack::of(this))
        stack->pop();
}
