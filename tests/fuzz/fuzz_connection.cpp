// The connection string reader (ConnectionTarget::parse) and the way from the stored server
// settings (server, user, password, company database) to a connection target and its ODBC
// string.
//
// Invariants:
// - settings without a ";" in the server, user and database names (the password may hold
//   anything) come back from BuildConnString and parse as they were given: the kind, the host and
//   port of "host,port", the embedded folder of "sqlite:<folder>", the user, password and
//   database (at most 30 characters after a leading ".");
// - the ODBC string of any target the reader accepts, read as the driver manager reads it
//   (attributes apart at ";" outside braces, "}}" a "}" inside them), holds exactly the
//   attributes of its kind, each once, with the target's values: no value can add or change an
//   attribute.
// The first input byte chooses the driver and whether the rest is a connection string of its own
// or the four settings.

#include "common/Failure.h"
#include "db/ConnString.h"
#include "db/ConnectionTarget.h"
#include "fuzz/FuzzSupport.h"

#include <QMap>

using namespace pelmar;
using namespace Qt::StringLiterals;

namespace {

// The attributes of an ODBC connection string, by upper-case key; nullopt when it is malformed
// (an attribute without "=", a brace not closed, text after a closing brace) or names a key twice.
std::optional<QMap<QString, QString>> odbcAttributes(const QString& text)
{
    QMap<QString, QString> attributes;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype equals = text.indexOf(u'=', at);
        if (equals < 0)
            return std::nullopt;
        const QString key = text.mid(at, equals - at).toUpper();
        QString value;
        at = equals + 1;
        if (at < text.size() && text[at] == u'{') {
            for (++at;; ++at) {
                if (at >= text.size())
                    return std::nullopt;
                if (text[at] == u'}' && at + 1 < text.size() && text[at + 1] == u'}')
                    ++at;
                else if (text[at] == u'}')
                    break;
                value += text[at];
            }
            ++at;
            if (at < text.size() && text[at] != u';')
                return std::nullopt;
        } else {
            const qsizetype end = text.indexOf(u';', at);
            value = text.mid(at, end < 0 ? -1 : end - at);
            at = end < 0 ? text.size() : end;
        }
        if (attributes.contains(key))
            return std::nullopt;
        attributes.insert(key, value);
        ++at;  // past the ";"
    }
    return attributes;
}

void checkOdbcString(const ConnectionTarget& target, const QString& driver)
{
    if (target.kind == ConnectionTarget::Kind::Embedded)
        return;
    const QString odbc = target.odbcString(driver);
    const auto attributes = odbcAttributes(odbc);
    fuzz::check(attributes.has_value(), "the ODBC string reads as attributes, each once", odbc);
    QMap<QString, QString> expected;
    if (target.kind == ConnectionTarget::Kind::DataSourceName) {
        expected[u"DSN"_s] = target.host;
        if (!target.user.isEmpty()) {
            expected[u"UID"_s] = target.user;
            expected[u"PWD"_s] = target.password;
        }
    } else {
        const bool tds = driver.contains(u"TDS"_s);
        const bool postgres = driver.contains(u"PostgreSQL"_s);
        expected[u"DRIVER"_s] = driver;
        expected[u"DATABASE"_s] = target.database;
        if (tds || postgres) {
            expected[u"SERVER"_s] = target.host;
            if (target.port != 0)
                expected[u"PORT"_s] = QString::number(target.port);
        } else {
            expected[u"SERVER"_s] = target.port != 0 ? target.host + u',' + QString::number(target.port) : target.host;
        }
        if (target.integrated) {
            expected[u"TRUSTED_CONNECTION"_s] = u"yes"_s;
        } else {
            expected[u"UID"_s] = target.user;
            expected[u"PWD"_s] = target.password;
        }
        if (tds) {
            expected[u"TDS_VERSION"_s] = u"7.4"_s;
            expected[u"CLIENTCHARSET"_s] = u"UTF-8"_s;
        }
        if (postgres) {
            expected[u"USEDECLAREFETCH"_s] = u"1"_s;
            expected[u"FETCH"_s] = u"1000"_s;
        }
        if (!tds && !postgres)
            expected[u"ENCRYPT"_s] = u"no"_s;
    }
    fuzz::check(*attributes == expected, "the ODBC string holds the target's attributes and no other", odbc);
}

void checkSettings(const QString& server, const QString& user, const QString& password, const QString& database,
                   const ConnectionTarget& target)
{
    QString name = database.startsWith(u'.') ? database.mid(1, 30) : database;
    if (name.isEmpty()) {
        fuzz::check(target.kind == ConnectionTarget::Kind::DataSourceName, "no database: a data source name");
        fuzz::check(target.host == server && target.user == user && target.password == password,
                    "the data source, user and password as stored");
        return;
    }
    fuzz::check(target.database == name, "the database as stored", target.database);
    fuzz::check(target.integrated == user.isEmpty(), "no user: Windows authentication");
    if (!user.isEmpty())
        fuzz::check(target.user == user && target.password == password, "the user and password as stored",
                    target.user + u" / "_s + target.password);
    if (server.startsWith(u"sqlite:"_s)) {
        fuzz::check(target.kind == ConnectionTarget::Kind::Embedded && target.folder == server.mid(7),
                    "sqlite:<folder> names the embedded engine", target.folder);
        return;
    }
    fuzz::check(target.kind == ConnectionTarget::Kind::SqlServer, "a server of SQL Server");
    // "host,0" names no port either.
    const qsizetype comma = server.lastIndexOf(u',');
    const bool split = comma >= 0 && target.host == server.left(comma).trimmed()
        && server.mid(comma + 1).trimmed().toInt() == target.port;
    fuzz::check(split || (target.port == 0 && target.host == server), "the host and port of host,port", target.host);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const QString drivers[] = {u"ODBC Driver 18 for SQL Server"_s, u"FreeTDS"_s, u"PostgreSQL Unicode"_s};
    const QString& driver = drivers[data[0] % 3];
    if (data[0] & 0x80) {
        try {
            checkOdbcString(ConnectionTarget::parse(QString::fromUtf8(fuzz::bytesOf(data + 1, size - 1))), driver);
        } catch (const Failure&) {}
        return 0;
    }
    FuzzedDataProvider input(data + 1, size - 1);
    const QString server = fuzz::textOf(input, 256);
    const QString user = fuzz::textOf(input, 256);
    const QString password = fuzz::textOf(input, 256);
    const QString database = fuzz::textOf(input, 256);
    const QString connString = BuildConnString(server, user, password, database);
    ConnectionTarget target;
    try {
        target = ConnectionTarget::parse(connString);
    } catch (const Failure&) {
        fuzz::fail("every string the builder makes can be read", connString);
    }
    if (!server.contains(u';') && !user.contains(u';') && !database.contains(u';'))
        checkSettings(server, user, password, database, target);
    checkOdbcString(target, driver);
    return 0;
}
