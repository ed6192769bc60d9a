#pragma once
// Masks of credentials in texts that the module keeps or shows (log rows, messages): a password
// becomes "****" wherever it travels, and nowhere else.
//
// OcultaCredencial masks the password by its value, wherever the text holds it, in every form it
// travels in: as it is; its UTF-8 bytes in hexadecimal (either case); base64 of it and of
// "usuario:senha" (the Basic Authorization value), standard or URL-safe, with or without padding,
// and the part of base64 of any longer text that only the password's bytes make; each of them as
// written and as read once the text's escapes are undone, layer after layer (JSON: "\/",
// "\u0026", "\u00e7"; percent escapes in small or capital letters, UTF-8 included; HTML
// character references, named or numeric), so an endpoint that echoes it in any of these forms,
// or one inside another, shows none; the characters of the original that a found form was written
// with become one "****". A form counts wherever it stands, a letter or digit beside it included
// (a password that the echo runs on into a word is still the password; a one-letter password
// masks that letter everywhere). The password part of any address's user part
// ("scheme://user:password@host") is masked too.
#include <QString>

QString OcultaCredencial(const QString& texto, const QString& usuario, const QString& senha);
// The password part of every address's user part in the text masked as "****", whether or not
// the address can be parsed ("http://user:****@host/..."); the rest of the text stays as it is.
QString OcultaSenhaDeEnderecos(const QString& texto);
