#pragma once

#include "app/screens/root/velmora_app.h"

#include <memory>

class AppServices;
class VelmoraTranslator;

// The GUI program's window: the translation of the resolved language installed for the whole
// process while it lives, and the module's root in the fixed 430-pixel-wide window with the
// caption of that language.
class HostWindow {
public:
    explicit HostWindow(AppServices &services);
    ~HostWindow();
    HostWindow(const HostWindow &) = delete;
    HostWindow &operator=(const HostWindow &) = delete;

    // The application's name, version and organization, which also name its settings' place.
    static void describeApplication();

    VelmoraApp &root() { return *m_root; }
    // Shows the window at its place on the screen.
    void show();

private:
    std::unique_ptr<VelmoraTranslator> m_translator; // installed before the root is built
    std::unique_ptr<VelmoraApp> m_root;
};
