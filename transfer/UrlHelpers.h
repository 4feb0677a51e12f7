#pragma once

#include <QString>

// Taking URLs and paths apart. All of them are total: any text gives a defined result.

// The host, with ":port" when the URL names one; scheme, credentials and path removed.
QString ServerFromURL(const QString& URL);
// The path with its leading "/" and any query; the host when the URL has no path.
QString PathFromURL(const QString& URL);
// The host shown when asking for a login: no scheme, no path and never any credentials.
QString LoginHostFromURL(const QString& URL);
// The address without its password, for showing it: "http://user:secret@host/f" gives
// "http://user@host/f". Every address in the text that follows a "://" is cleaned; a text
// without any "://" is taken as one address without a scheme. An address's user information
// ends at the last "@" before the end of its host part (the first "/", "?" or "#"); the user
// name, up to the first ":" of it, stays.
QString URLWithoutPassword(const QString& Text);
// The last component, whatever the separator ("/" or "\"); empty after a trailing separator.
QString NameFromURL(const QString& Text);
// Every "\" replaced by "/".
QString SlashPath(const QString& Path);
// Percent-decoding of a file name: hex digits in either case; escaped bytes that form UTF-8
// become their character, any other escaped byte the character with that code (0 to 255).
QString URLDecode(const QString& Text);
