#pragma once
// Masks of credentials in texts that the module keeps or shows (log rows, messages): a password
// becomes "****" wherever it travels, and nowhere else.
//
// OcultaCredencial masks the password in each form it takes on its way: as it is, URL-encoded,
// JSON-escaped (also with the characters outside ASCII and the slash escaped), the Basic
// Authorization value (base64 of "usuario:senha"), and the password part of any address's user
// part ("scheme://user:password@host"). An occurrence counts only when it stands on its own: a
// match that a letter or digit continues on either side is part of a longer word ("Conexão" holds
// the password "x", and keeps it), so a short password neither mangles a message nor shows where
// it stands.
#include <QString>

QString OcultaCredencial(const QString& texto, const QString& usuario, const QString& senha);
// The password part of every address's user part in the text masked as "****", whether or not
// the address can be parsed ("http://user:****@host/..."); the rest of the text stays as it is.
QString OcultaSenhaDeEnderecos(const QString& texto);
