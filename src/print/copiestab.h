#pragma once

class QPrintDialog;
class QTabWidget;
class QWidget;

namespace print {

// The tab of Qt's print dialog that asks for the page range and the copies, found by the names
// Qt's own dialog gives its parts. Both are null where a Qt version names them otherwise.
struct CopiesTab
{
    QTabWidget* tabs = nullptr;
    QWidget* page = nullptr;

    explicit operator bool() const { return tabs && page; }
};

CopiesTab findCopiesTab(QPrintDialog& dialog);

} // namespace print
