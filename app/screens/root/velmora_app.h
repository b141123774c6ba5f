#pragma once

#include "app/screens/widgets/theme_style.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <memory>

class AppServices;
class QStackedLayout;
class VcomStatusBoard;

// The application object: the window content that shows, from the session state alone, a waiting
// indicator, the consent screen, the login screen or the signed-in home; the shown title; and the
// visual theme with its animated change.
class VelmoraApp : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThemeAnimationMs = 200;
    static constexpr int kWindowWidth = 430;
    static constexpr int kWindowHeight = 720;

    explicit VelmoraApp(AppServices &services, QWidget *parent = nullptr);
    ~VelmoraApp() override;

    // "沃岚通-异地组网" for a Chinese UI, else "velmora".
    static QString shownTitle(bool chinese);
    // The shown title followed by " v" and the version, for the window caption.
    static QString windowCaption(bool chinese);

    // "waiting", "consent", "login" or "home" (what the root shows now).
    QString rootState() const { return m_rootState; }
    // The content widget of the current state.
    QWidget *content() const { return m_content; }

    // Applies a theme to the whole application (palette and style sheet), without animation.
    static void applyThemeStyle(const ThemeStyle &style);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void rebuild();
    void applyTheme(bool animate);
    void afterLoginFrame();
    QWidget *buildHome();

    AppServices &m_services;
    QStackedLayout *m_stack;
    QPointer<QWidget> m_content;
    QString m_rootState;
    QString m_contentKey;
    ThemeStyle m_from;
    ThemeStyle m_to;
    qreal m_blend = 1;
    QVariantAnimation m_themeAnimation;
    // While a signed-in home hosts the serial bridges: their status for velmora-cli vcom.
    std::unique_ptr<VcomStatusBoard> m_vcomBoard;
};
