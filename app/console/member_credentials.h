#pragma once

#include <QString>

// What "复制全部" of the credentials dialog puts on the clipboard for an employee: the product's
// name, the account and the password, and how to use them, in Chinese when the interface is
// Chinese and in English otherwise.
QString credentialsClipboardText(const QString &account, const QString &password, bool chinese);
