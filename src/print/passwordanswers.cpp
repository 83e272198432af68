#include "passwordanswers.h"

#include <QUrl>

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

using namespace Qt::StringLiterals;

namespace print::service {

namespace {

// What the run keeps for one print server.
struct Login
{
    QString user;
    // Unset once the server has refused it.
    std::optional<Secret> password;
};

struct Kept
{
    std::mutex mutex;
    std::map<QString, Login> logins;
};

// Never destroyed: a print the window gave up on may still ask after the program has begun to
// end. The passwords themselves are cleared at the end.
Kept& kept()
{
    static Kept* const store = [] {
        auto* made = new Kept;
        std::atexit(&PasswordAnswers::forgetAll);
        return made;
    }();
    return *store;
}

// The print server the connection goes to: its socket, or its host and port.
QString serverOf(http_t* http)
{
    char host[256] = {};
    httpGetHostname(http, host, sizeof host);
    const http_addr_t* address = httpGetAddress(http);
    if (address && httpAddrFamily(const_cast<http_addr_t*>(address)) == AF_LOCAL)
        return QString::fromUtf8(cupsServer());
    return u"%1:%2"_s.arg(QString::fromUtf8(host))
        .arg(address ? httpAddrPort(const_cast<http_addr_t*>(address)) : ippPort());
}

// The host as the user knows it: "localhost" for a local socket.
QString hostOf(http_t* http)
{
    char host[256] = {};
    return QString::fromUtf8(httpGetHostname(http, host, sizeof host));
}

// The queue a request's resource names ("/printers/NAME", "/classes/NAME"), if any.
QString queueOf(const char* resource)
{
    const QString path = QString::fromUtf8(resource ? resource : "");
    for (const QString& prefix : {u"/printers/"_s, u"/classes/"_s}) {
        if (path.startsWith(prefix)) {
            const QString name = path.mid(prefix.size()).section(u'/', 0, 0);
            if (!name.isEmpty())
                return QUrl::fromPercentEncoding(name.toUtf8());
        }
    }
    return {};
}

// The password kept for the connection's server, the user name set for this thread's
// requests; null where none is kept.
const char* recall(http_t* http, Secret& given)
{
    const std::lock_guard lock(kept().mutex);
    const auto found = kept().logins.find(serverOf(http));
    if (found == kept().logins.end() || !found->second.password)
        return nullptr;
    cupsSetUser(found->second.user.toUtf8().constData());
    given = *found->second.password;
    return given.text();
}

// What this thread last handed to libcups, which copies it at once; cleared when the thread
// ends, or at the next answer.
Secret& givenOnThisThread()
{
    thread_local Secret given;
    return given;
}

const char* refuse(const char*, http_t*, const char*, const char*, void*)
{
    return nullptr;
}

} // namespace

PasswordAnswers::PasswordAnswers(PasswordAsker asker, void* context, const QString& printer)
    : m_asker(asker)
    , m_context(context)
    , m_printer(printer)
{
    cupsSetPasswordCB2(
        [](const char*, http_t* http, const char*, const char* resource, void* self) {
            return static_cast<PasswordAnswers*>(self)->answer(http, resource);
        },
        this);
}

PasswordAnswers::~PasswordAnswers()
{
    cupsSetPasswordCB2(refuse, nullptr);
    givenOnThisThread().wipe();
}

void PasswordAnswers::answerFromMemory()
{
    cupsSetPasswordCB2([](const char*, http_t* http, const char*, const char*,
                          void*) { return recall(http, givenOnThisThread()); },
                       nullptr);
}

void PasswordAnswers::forgetAll()
{
    const std::lock_guard lock(kept().mutex);
    kept().logins.clear();
}

const char* PasswordAnswers::answer(void* connection, const char* resource)
{
    auto* http = static_cast<http_t*>(connection);
    const QString server = serverOf(http);
    const bool refused = std::find(m_given.begin(), m_given.end(), connection) != m_given.end();
    QString user = QString::fromUtf8(cupsUser());
    {
        const std::lock_guard lock(kept().mutex);
        if (const auto found = kept().logins.find(server); found != kept().logins.end()) {
            user = found->second.user;
            if (refused)
                found->second.password.reset();
        }
    }
    Secret& given = givenOnThisThread();
    if (!refused) {
        if (const char* known = recall(http, given)) {
            m_given.push_back(connection);
            return known;
        }
    }
    if (m_cancelled || m_asked >= MostAsks)
        return nullptr;
    ++m_asked;

    const QString queue = queueOf(resource);
    const QString printer = queue.isEmpty() ? m_printer : queue;
    const QString host = hostOf(http);
    PasswordRequest request{printer, host, user, refused};
    Secret password;
    // The program asks the user, on the window's thread, while this one waits.
    if (!m_asker(m_context, request, password)) {
        m_cancelled = true;
        return nullptr;
    }
    user = request.user;
    const QByteArray name = user.toUtf8();
    cupsSetUser(name.constData());
    {
        const std::lock_guard lock(kept().mutex);
        kept().logins[server] = Login{user, password};
    }
    given = password;
    m_given.push_back(connection);
    return given.text();
}

} // namespace print::service
