#include "app/session/theme_setting.h"

#include "app/base/preferences_store.h"
#include "app/base/store_error.h"

#include <QLoggingCategory>
#include <QVariant>

Q_DECLARE_LOGGING_CATEGORY(lcSession)

void ThemeSetting::read()
{
    try {
        const QVariant code = m_prefs.value(QString::fromLatin1(kKey));
        if (const auto theme = visualThemeFromCode(code.toString()))
            m_current = *theme;
    } catch (const StoreError &e) {
        qCWarning(lcSession) << "theme unreadable:" << e.what();
    }
}

bool ThemeSetting::set(VisualTheme theme)
{
    if (theme == m_current)
        return false;
    m_current = theme;
    try {
        m_prefs.setValue(QString::fromLatin1(kKey), visualThemeCode(theme));
    } catch (const StoreError &e) {
        qCWarning(lcSession) << "theme not saved:" << e.what();
    }
    return true;
}
