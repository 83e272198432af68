#pragma once

#include "secret.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace print {

// Asks for the user name and password that a printer of the print service wants before it
// takes a job or says what it can do. The printer and its server are named; the user name
// comes filled in, the password is typed unseen.
class PasswordDialog final : public QDialog
{
    Q_OBJECT

public:
    // `printer` may be empty where the whole server asks; `refused`: the name and password
    // given last were not accepted.
    PasswordDialog(const QString& printer, const QString& server, const QString& user, bool refused,
                   QWidget* parent = nullptr);
    ~PasswordDialog() override;

    QString user() const;
    // The password as typed, in UTF-8; the field is emptied.
    Secret takePassword();

private:
    void updateOk();

    QLineEdit* m_user;
    QLineEdit* m_password;
    QPushButton* m_ok;
};

} // namespace print
