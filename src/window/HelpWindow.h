#pragma once
// The small help window "使い方": two lines that send the user to the web address button of the
// start-up window, where the manual opens.

#include <QWidget>

class HelpWindow : public QWidget {
public:
    explicit HelpWindow(QWidget *parent = nullptr);
};
