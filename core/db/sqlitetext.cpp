#include "core/db/sqlitetext.h"
#include "core/database.h"
#include "core/db/textorder.h"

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

// The file's texts compare as the server's tables do (see textorder.h): "Éléonore" =
// "eleonore", "École" before "Zoé", blanks at the end ignored.
int noCaseCollate(void *, int n1, const void *v1, int n2, const void *v2)
{
    return compareUtf8Texts(static_cast<const unsigned char *>(v1), n1, static_cast<const unsigned char *>(v2), n2);
}

struct LikeToken { bool any = false; bool one = false; char16_t weight = 0; };

bool likeMatch(const std::vector<LikeToken> &pat, const std::vector<char16_t> &s)
{
    // Iterative wildcard match with back-tracking to the last '%'.
    size_t p = 0, star = size_t(-1);
    size_t i = 0, mark = 0;
    while (i < s.size()) {
        if (p < pat.size() && !pat[p].any && (pat[p].one || pat[p].weight == s[i])) {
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

std::vector<char32_t> valueChars(sqlite3_value *v)
{
    const auto *p = static_cast<const unsigned char *>(sqlite3_value_text(v));
    std::vector<char32_t> out;
    if (!p)
        return out;
    const unsigned char *end = p + sqlite3_value_bytes(v);
    out.reserve(size_t(end - p));
    while (p < end)
        out.push_back(nextUtf8Char(p, end));
    return out;
}

// like(pattern, text [, escape]): LIKE as the server's collation matches it, character by
// character on their weights ("Éléonore" like "%eleo%", "ß" like "s"), no blanks added.
void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL
        || (argc == 3 && sqlite3_value_type(argv[2]) == SQLITE_NULL)) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::vector<char32_t> pattern = valueChars(argv[0]);
    char32_t escape = 0;
    bool hasEscape = false;
    if (argc == 3) {
        const std::vector<char32_t> e = valueChars(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e[0];
        hasEscape = true;
    }
    std::vector<LikeToken> tokens;
    tokens.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        LikeToken t;
        const char32_t c = pattern[i];
        if (hasEscape && c == escape && i + 1 < pattern.size()) {
            t.weight = textWeight(pattern[++i]);
        } else if (c == U'%') {
            if (!tokens.empty() && tokens.back().any)
                continue;
            t.any = true;
        } else if (c == U'_') {
            t.one = true;
        } else {
            t.weight = textWeight(c);
        }
        tokens.push_back(t);
    }
    const std::vector<char32_t> chars = valueChars(argv[1]);
    std::vector<char16_t> text(chars.size());
    for (size_t i = 0; i < chars.size(); ++i)
        text[i] = textWeight(chars[i]);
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
