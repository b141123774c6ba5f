#pragma once

#include <QUrl>

// Opens web pages, the console and mail links outside the client (the default browser or mail
// program).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // True when the system accepted the address.
    virtual bool open(const QUrl &url) = 0;
};

// The real opener, through QDesktopServices.
class DesktopUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl &url) override;
};
