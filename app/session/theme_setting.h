#pragma once

#include "app/base/visual_theme.h"

class PreferencesStore;

// The visual theme the person chose, kept in the preferences. Changes reach the screens through
// Session::changed().
class ThemeSetting {
public:
    static constexpr const char *kKey = "vl_visual_theme";

    explicit ThemeSetting(PreferencesStore &prefs) : m_prefs(prefs) {}

    VisualTheme current() const { return m_current; }
    // Reads the stored choice; an unreadable or unknown one leaves the current theme (logged).
    void read();
    // Makes theme the current one and stores it (a store failure is logged: the theme holds until
    // the next start); false when it was current already.
    bool set(VisualTheme theme);

private:
    PreferencesStore &m_prefs;
    VisualTheme m_current = VisualTheme::glassLight;
};
