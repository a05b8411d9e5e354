#pragma once

// How SQL Server reads the quoting of a statement, written apart from the program's own scanner so
// that the fuzz targets can hold the WHERE builder to it: '...' (and N'...') with '' inside,
// "..." with "" inside, [...] with ]] inside, /* ... */ comments that nest, and -- comments to the
// end of the line. Whether a lone CR ends a -- comment is not something a client can rely on, so
// it is a choice of the reader; a statement is safe only when it is safe both ways.

#include <QString>
#include <QStringList>

namespace fuzz {

struct SqlReading {
    bool closed = true;  // no literal, name or comment is open at the end
    bool semicolonOutside = false;  // a ";" outside literals, names and comments
    QStringList literals;  // the texts of the '...' literals, as the server reads them
};

inline SqlReading readTsql(const QString& sql, bool crEndsLineComment)
{
    SqlReading reading;
    const auto at = [&](qsizetype i) { return i < sql.size() ? sql[i] : QChar(); };
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u';') {
            reading.semicolonOutside = true;
        } else if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            QString text;
            for (++i;; ++i) {
                if (i >= sql.size()) {
                    reading.closed = false;
                    return reading;
                }
                if (sql[i] == close && at(i + 1) == close)
                    ++i;  // doubled: one character of the text
                else if (sql[i] == close)
                    break;
                text += sql[i];
            }
            if (c == u'\'')
                reading.literals << text;
        } else if (c == u'-' && at(i + 1) == u'-') {
            while (i < sql.size() && sql[i] != u'\n' && !(crEndsLineComment && sql[i] == u'\r'))
                ++i;
            if (i >= sql.size()) {
                reading.closed = false;
                return reading;
            }
        } else if (c == u'/' && at(i + 1) == u'*') {
            int depth = 1;
            for (i += 2; depth > 0; ++i) {
                if (i >= sql.size()) {
                    reading.closed = false;
                    return reading;
                }
                if (sql[i] == u'/' && at(i + 1) == u'*')
                    ++depth, ++i;
                else if (sql[i] == u'*' && at(i + 1) == u'/')
                    --depth, ++i;
            }
            --i;
        }
    }
    return reading;
}

}  // namespace fuzz
