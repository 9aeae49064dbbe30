#pragma once
// A control widget with the DOVCtrl form built inside it.
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include "form/dovctrl_form.h"

class FormTest : public ::testing::Test {
  protected:
    void SetUp() override { form.setupUi(&control); }

    // The widget of that object name inside the control; fails the test when there is none or
    // more than one.
    template <typename W = QWidget> W* named(const QString& name) {
        const auto found = control.findChildren<W*>(name);
        EXPECT_EQ(found.size(), 1) << name.toStdString();
        return found.isEmpty() ? nullptr : found.first();
    }

    static QString tag(const QObject* control) { return control->property("Tag").toString(); }

    QWidget control;
    DOVCtrlForm form;
};
