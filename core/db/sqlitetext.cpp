#include "core/db/sqlitetext.h"
#include "core/database.h"

// Built into the program, the engine is linked in; built into the shell extension, it is
// reached through the routines the loading shell hands over (sqlite3ext.h).
#ifdef QX_SQLITE_EXTENSION
#include <sqlcipher/sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlcipher/sqlite3.h>
#endif

#include <vector>

namespace Db {

namespace {

bool isAscii(const unsigned char *p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] & 0x80)
            return false;
    return true;
}

// Compares two texts without regard to case; accented letters fold too (É = é),
// unlike SQLite's NOCASE, which folds ASCII letters only.
int noCaseCollate(void *, int n1, const void *v1, int n2, const void *v2)
{
    auto p1 = static_cast<const unsigned char *>(v1);
    auto p2 = static_cast<const unsigned char *>(v2);
    if (isAscii(p1, n1) && isAscii(p2, n2)) {
        int n = qMin(n1, n2);
        for (int i = 0; i < n; ++i) {
            int c1 = (p1[i] >= 'A' && p1[i] <= 'Z') ? p1[i] + 32 : p1[i];
            int c2 = (p2[i] >= 'A' && p2[i] <= 'Z') ? p2[i] + 32 : p2[i];
            if (c1 != c2)
                return c1 < c2 ? -1 : 1;
        }
        return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
    }
    QString a = textFromUtf8(static_cast<const char *>(v1), n1);
    QString b = textFromUtf8(static_cast<const char *>(v2), n2);
    int r = a.compare(b, Qt::CaseInsensitive);
    return r == 0 ? 0 : (r < 0 ? -1 : 1);
}

struct LikeToken { bool any = false; bool one = false; uint ch = 0; };

bool likeMatch(const std::vector<LikeToken> &pat, const QList<uint> &s)
{
    // Iterative wildcard match with back-tracking to the last '%'.
    size_t p = 0, star = size_t(-1);
    qsizetype i = 0, mark = 0;
    while (i < s.size()) {
        if (p < pat.size() && !pat[p].any && (pat[p].one || pat[p].ch == s[i])) {
            ++p; ++i;
        } else if (p < pat.size() && pat[p].any) {
            star = p++;
            mark = i;
        } else if (star != size_t(-1)) {
            p = star + 1;
            i = ++mark;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p].any)
        ++p;
    return p == pat.size();
}

QString valueText(sqlite3_value *v)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return textFromUtf8(text, sqlite3_value_bytes(v));
}

// Folds case and drops accents ("Éléonore" -> "eleonore"), as the server's collation
// compares texts in LIKE, so that a search gives the same rows on both back-ends.
QList<uint> likeFold(const QString &text)
{
    const QString d = text.toCaseFolded().normalized(QString::NormalizationForm_D);
    QList<uint> out;
    out.reserve(d.size());
    for (const uint c : d.toUcs4())
        if (QChar::category(char32_t(c)) != QChar::Mark_NonSpacing)
            out.append(c);
    return out;
}

// like(pattern, text [, escape]): LIKE without regard to case or accents.
void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL
        || (argc == 3 && sqlite3_value_type(argv[2]) == SQLITE_NULL)) {
        sqlite3_result_null(ctx);
        return;
    }
    QList<uint> pattern = likeFold(valueText(argv[0]));
    QList<uint> text = likeFold(valueText(argv[1]));
    uint escape = 0;
    bool hasEscape = false;
    if (argc == 3) {
        QList<uint> e = likeFold(valueText(argv[2]));
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e[0];
        hasEscape = true;
    }
    std::vector<LikeToken> tokens;
    tokens.reserve(size_t(pattern.size()));
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        LikeToken t;
        uint c = pattern[i];
        if (hasEscape && c == escape && i + 1 < pattern.size()) {
            t.ch = pattern[++i];
        } else if (c == U'%') {
            if (!tokens.empty() && tokens.back().any)
                continue;
            t.any = true;
        } else if (c == U'_') {
            t.one = true;
        } else {
            t.ch = c;
        }
        tokens.push_back(t);
    }
    sqlite3_result_int(ctx, likeMatch(tokens, text) ? 1 : 0);
}

} // namespace

int registerTextFunctions(sqlite3 *db)
{
    int rc = sqlite3_create_collation(db, SqliteNoCaseCollation, SQLITE_UTF8, nullptr, noCaseCollate);
    for (int args : {2, 3})
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function(db, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction, nullptr, nullptr);
    return rc;
}

} // namespace Db
