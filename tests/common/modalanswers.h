#pragma once

#include <forms/modal.h>

#include <QByteArray>
#include <QDialog>
#include <QMessageBox>
#include <QTest>

namespace fixture {

// From then on a modal window that opens without an answer fails the test function that opened
// it, saying which window it was, and is closed at once as cancelled: the suite's other tests
// run on. Outside a test function it ends the program.
inline void requireModalAnswers()
{
    forms::Modal::requireAnswers([](QDialog& dialog) {
        QByteArray what = QByteArray("A modal window opened without an answer: ") +
                          dialog.metaObject()->className() + " \"" + dialog.windowTitle().toUtf8() +
                          '"';
        if (const auto* box = qobject_cast<QMessageBox*>(&dialog))
            what += " saying \"" + box->text().toUtf8() + '"';
        if (!QTest::currentTestFunction())
            qFatal("%s", what.constData());
        QTest::qFail(what.constData(), __FILE__, __LINE__);
    });
}

} // namespace fixture
