#pragma once
// Masks of credentials in texts that the module keeps or shows (log rows, messages): a password
// becomes "****" wherever it travels, and nowhere else.
//
// OcultaCredencial masks the password, and the Basic Authorization value (base64 of
// "usuario:senha", with or without its padding), wherever the text holds them: as they are, and
// as read once the text's escapes are undone, layer after layer (JSON: "\/", "\u0026", "\u00e7";
// percent escapes in small or capital letters, UTF-8 included; HTML character references,
// named or numeric), so an endpoint that echoes them in any of these forms, or one inside
// another, shows none; the characters of the original that a found form was written with
// become one "****". The password part of any address's user part ("scheme://user:password@host")
// is masked too. An occurrence counts only when it stands on its own: a match that a letter or
// digit continues on either side is part of a longer word ("Conexão" holds the password "x", and
// keeps it), so a short password neither mangles a message nor shows where it stands.
#include <QString>

QString OcultaCredencial(const QString& texto, const QString& usuario, const QString& senha);
// The password part of every address's user part in the text masked as "****", whether or not
// the address can be parsed ("http://user:****@host/..."); the rest of the text stays as it is.
QString OcultaSenhaDeEnderecos(const QString& texto);
