#pragma once

#include "app/base/url_opener.h"

#include <QList>

// Records the addresses it is asked to open; refuses them all when fails is set.
class FakeUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return !fails;
    }

    QList<QUrl> opened;
    bool fails = false;
};
