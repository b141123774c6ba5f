#pragma once

#include "app/api/business_resource.h"

#include <QString>

class UrlOpener;

// How an attempt to open a resource went: empty when it was opened, else the notice to show (what
// to do by hand instead), already translated.
struct ResourceLaunchResult {
    QString message;
    bool opened() const { return message.isEmpty(); }
};

// Opens resource in the program for its protocol: web sites in the browser, "smb" shares as a
// file:// address, "rdp" through a connection file written to tempDir, "ssh" as an ssh:// address;
// other protocols only get the advice. Host, port, path and id come from the cloud: a host that is
// no plain name or address, a port outside 1-65535 or a path with control characters opens nothing
// and gives a notice that shows no command or address (one with the refused value in it could run
// it when pasted); an id that is not safe as a file name gives the protocol's advice instead.
ResourceLaunchResult launchBusinessResource(const BusinessResource &resource, UrlOpener &opener,
                                            const QString &tempDir);
// The same with the system's temporary folder.
ResourceLaunchResult launchBusinessResource(const BusinessResource &resource, UrlOpener &opener);
