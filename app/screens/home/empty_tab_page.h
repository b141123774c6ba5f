#pragma once

#include <QWidget>

// A tab whose screen is not part of this build yet: its header and nothing else.
class EmptyTabPage : public QWidget {
    Q_OBJECT
public:
    explicit EmptyTabPage(const QString &title, QWidget *parent = nullptr);
};
