/*
 * Builds a modal-style form for a user name and password and hands the password over in a form
 * that leaves few traces in memory. The constructor lays out the fields and ties the OK button to
 * the name; the dialog itself checks nothing against a server. A caller reads the name, then takes
 * the password, which empties the field, so a second take yields an empty one.
 */
#include "passworddialog.h"

#include <forms/controls.h>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace print {

namespace {

// A label's caption without its access-key mark, as a screen reader should say it.
QString spoken(const QString& caption)
{
    QString name = caption;
    return name.remove(u'&');
}

QLabel* plainLabel(const QString& text)
{
    auto* label = new QLabel(text);
    // The text may carry printer and server names from outside, which must not be read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAccessibleName(text);
    return label;
}

} // namespace

PasswordDialog::PasswordDialog(const QString& printer, const QString& server, const QString& user,
                               bool refused, QWidget* parent)
    : QDialog(parent)
    , m_user(new QLineEdit(user))
    , m_password(new QLineEdit)
{
    setWindowTitle(u"Пароль для печати"_s);
    setObjectName(u"PasswordDialog"_s);
    m_user->setObjectName(u"User"_s);
    m_password->setObjectName(u"Password"_s);
    m_password->setEchoMode(QLineEdit::Password);

    auto* layout = new QVBoxLayout(this);
    // Both names go in with one arg call, so a "%2" inside a printer name stays as it is.
    layout->addWidget(plainLabel(
        printer.isEmpty()
            ? u"Сервер печати %1 просит имя пользователя и пароль."_s.arg(server)
            : u"Принтер «%1» на сервере печати %2 просит имя пользователя и пароль."_s.arg(
                  printer, server)));
    if (refused)
        layout->addWidget(plainLabel(u"Имя пользователя или пароль не подошли. "
                                     "Попробуйте ещё раз."_s));

    auto* form = new QFormLayout;
    const auto addField = [&](const QString& caption, QLineEdit* field) {
        auto* label = new QLabel(caption);
        label->setBuddy(field);
        label->setAccessibleName(spoken(caption));
        field->setAccessibleName(spoken(caption));
        form->addRow(label, field);
    };
    addField(u"&Пользователь:"_s, m_user);
    addField(u"&Пароль:"_s, m_password);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    for (QAbstractButton* button : buttons->buttons())
        forms::setCaption(button, button->text());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(fontMetrics().averageCharWidth() * 50);

    connect(m_user, &QLineEdit::textChanged, this, &PasswordDialog::updateOk);
    // The initial name was set before the connection, so the button needs this first call.
    updateOk();
    (user.isEmpty() ? m_user : m_password)->setFocus();
}

PasswordDialog::~PasswordDialog()
{
    // Covers a cancelled dialog too; the child field still exists here.
    takePassword();
}

QString PasswordDialog::user() const
{
    return m_user->text().trimmed();
}

Secret PasswordDialog::takePassword()
{
    QString typed = m_password->text();
    // QString shares its buffer: while the field still held it, data() below would detach and the
    // wipe would reach only a copy.
    m_password->setText(QString());
    QByteArray utf8 = typed.toUtf8();
    // Sizes are in UTF-16 units: 8 Latin letters are 16 bytes here, but 8 in UTF-8.
    wipeMemory(typed.data(), std::size_t(typed.size()) * sizeof(QChar));
    Secret password(utf8.constData(), std::size_t(utf8.size()));
    wipeMemory(utf8.data(), std::size_t(utf8.size()));
    return password;
}

void PasswordDialog::updateOk()
{
    // A name of spaces alone counts as empty; an empty password is allowed.
    m_ok->setEnabled(!user().isEmpty());
}

} // namespace print
