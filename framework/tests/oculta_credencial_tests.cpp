// The credential masks, as a table of texts: each form the password travels in is masked,
// wherever it stands (inside a word too), and nothing else is (the user name, other escapes, an
// address without a password).
#include <QTest>

#include "OcultaCredencial.h"

class OcultaCredencialTest : public QObject {
    Q_OBJECT

private slots:
    void formasDaSenha_data() {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mostrado");
        const QString s = QStringLiteral("Se/gr\"ção");
        const QString basico = QString::fromLatin1(QByteArray("api:Se/gr\"ção").toBase64());
        QTest::newRow("raw") << s << "senha Se/gr\"ção recusada" << "senha **** recusada";
        QTest::newRow("URL-encoded") << s << "senha=Se%2Fgr%22%C3%A7%C3%A3o&x=1" << "senha=****&x=1";
        QTest::newRow("JSON-escaped") << s << "{\"senha\":\"Se/gr\\\"ção\"}" << "{\"senha\":\"****\"}";
        QTest::newRow("JSON, slash and accents escaped")
            << s << "{\"senha\":\"Se\\/gr\\\"\\u00e7\\u00e3o\"}" << "{\"senha\":\"****\"}";
        QTest::newRow("JSON, capital hex") << s << "{\"senha\":\"Se/gr\\\"\\u00E7\\u00E3o\"}" << "{\"senha\":\"****\"}";
        QTest::newRow("Authorization value") << s << "Authorization: Basic " + basico << "Authorization: Basic ****";
        QTest::newRow("Authorization without padding")
            << s << "Basic " + QString(basico).remove('=') + "." << "Basic ****.";
        QTest::newRow("address's user part") << s << "http://api:outra@host/x" << "http://api:****@host/x";
        QTest::newRow("several forms at once") << s << "Se/gr\"ção, Se%2Fgr%22%C3%A7%C3%A3o" << "****, ****";
        // Echoed forms that an endpoint's escaper writes, found once the text's escapes are
        // undone (JSON, percent in either case, HTML), one inside another included.
        const QString e = QStringLiteral("a&b>c/d?x?");  // Basic value: YXBpOmEmYj5jL2Q/eD8=
        QTest::newRow("JSON \\/, \\u0026, \\u003e") << e << "{\"eco\":\"a\\u0026b\\u003ec\\/d?x?\"}" << "{\"eco\":\"****\"}";
        QTest::newRow("JSON, every character by its code")
            << e << "x \\u0061\\u0026\\u0062\\u003E\\u0063\\u002f\\u0064\\u003f\\u0078\\u003f." << "x ****.";
        QTest::newRow("HTML named references") << e << "<p>a&amp;b&gt;c/d?x?</p>" << "<p>****</p>";
        QTest::newRow("HTML numeric references") << e << "<p>a&#38;b&#x3E;c&#47;d&#63;x&#x3f;</p>" << "<p>****</p>";
        QTest::newRow("percent, small letters") << e << "s=a%26b%3ec%2fd%3fx%3f&x=1" << "s=****&x=1";
        QTest::newRow("percent UTF-8, small letters") << s << "s=Se%2fgr%22%c3%a7%c3%a3o" << "s=****";
        QTest::newRow("percent inside JSON")
            << s << "{\"url\":\"https:\\/\\/h\\/x?s=Se%2Fgr%22%C3%A7%C3%A3o\"}" << "{\"url\":\"https:\\/\\/h\\/x?s=****\"}";
        QTest::newRow("HTML inside JSON") << s << "{\"eco\":\"Se\\/gr\\u0026quot;\\u00e7\\u00e3o\"}" << "{\"eco\":\"****\"}";
        QTest::newRow("Basic value JSON-escaped")
            << e << "{\"auth\":\"Basic YXBpOmEmYj5jL2Q\\/eD8\\u003d\"}" << "{\"auth\":\"Basic ****\"}";
        QTest::newRow("Basic value percent-encoded") << e << "auth=Basic%20YXBpOmEmYj5jL2Q%2feD8%3d" << "auth=Basic%20****";
        QTest::newRow("Basic value as HTML") << e << "Basic YXBpOmEmYj5jL2Q&#x2F;eD8&#61;" << "Basic ****";
        // By value, not by form: base64 of the password alone and of any text that holds it
        // (the characters only its bytes make), hexadecimal, and the password run on into a word.
        const QString g = QStringLiteral("Segredo-123");
        QTest::newRow("base64 of the password") << g << "eco U2VncmVkby0xMjM= fim" << "eco **** fim";
        QTest::newRow("base64 of the password, JSON-escaped")
            << g << "{\"eco\":\"U2VncmVkby0xMjM\u003d\"}" << "{\"eco\":\"****\"}";
        QTest::newRow("base64 URL-safe") << "~~~>>>" << "t=fn5-Pj4-&u=fn5+Pj4+" << "t=****&u=****";
        QTest::newRow("base64 of a longer text holding it")
            << g << "token dG9rZW49U2VncmVkby0xMjM7Zmlt" << "token dG9rZW49****7Zmlt";
        QTest::newRow("base64, the password off a group's start") << g << "eHlTZWdyZWRvLTEyM3o=" << "eHlT****M3o=";
        QTest::newRow("hexadecimal, small letters") << s << "hash=53652f677222c3a7c3a36f." << "hash=****.";
        QTest::newRow("hexadecimal, capital letters") << s << "53652F677222C3A7C3A36F" << "****";
        QTest::newRow("followed by a letter") << g << "senha Segredo-123abc recusada" << "senha ****abc recusada";
        QTest::newRow("inside a word") << g << "xSegredo-123y" << "x****y";
        QTest::newRow("short password inside a word") << "x" << "Conexão recusada" << "Cone****ão recusada";
        QTest::newRow("short password standing alone") << "x" << "senha x recusada" << "senha **** recusada";
        QTest::newRow("password inside a longer token") << "abc" << "abcdef abc" << "****def ****";
        // Nowhere else.
        QTest::newRow("the user name stays") << s << "usuário api recusado" << "usuário api recusado";
        QTest::newRow("no password") << "" << "senha  recusada" << "senha  recusada";
        QTest::newRow("escapes of other texts stay") << e << "a\u0026b%2fc &amp; %zz \\q &#0;" << "a\u0026b%2fc &amp; %zz \\q &#0;";
        QTest::newRow("an escaped form inside a word") << "x" << "Cone\\u0078\\u00e3o 100%78" << "Cone****\\u00e3o 100****";
    }
    void formasDaSenha() {
        QFETCH(QString, senha);
        QFETCH(QString, texto);
        QFETCH(QString, mostrado);
        QCOMPARE(OcultaCredencial(texto, QStringLiteral("api"), senha), mostrado);
    }

    // An address's password is masked whether or not the address can be parsed; an address
    // without a password, and the rest of the text, stay as they are.
    void senhaDeEnderecos_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("plain") << "https://ana:s3nha@docs.exemplo/f.pdf" << "https://ana:****@docs.exemplo/f.pdf";
        QTest::newRow("unparseable: space in the host")
            << "http://ana:s3nha@docs exemplo/f.pdf" << "http://ana:****@docs exemplo/f.pdf";
        QTest::newRow("unparseable: bad escape") << "ftp://ana:s%zz@h/f" << "ftp://ana:****@h/f";
        QTest::newRow("at sign in the password") << "http://ana:p@ss@h/f?a=b@c" << "http://ana:****@h/f?a=b@c";
        QTest::newRow("inside a message")
            << "O documento \"smb://ana:x@srv/f.pdf\" não será aberto." << "O documento \"smb://ana:****@srv/f.pdf\" não será aberto.";
        QTest::newRow("two addresses") << "a://u:1@h b://v:2@k" << "a://u:****@h b://v:****@k";
        QTest::newRow("user without password") << "http://ana@h/f" << "http://ana@h/f";
        QTest::newRow("colon of the port") << "http://h:8080/f@x" << "http://h:8080/f@x";
        QTest::newRow("no address") << "C:\\docs\\f.pdf" << "C:\\docs\\f.pdf";
    }
    void senhaDeEnderecos() {
        QFETCH(QString, texto);
        QFETCH(QString, mostrado);
        QCOMPARE(OcultaSenhaDeEnderecos(texto), mostrado);
    }
};

QTEST_APPLESS_MAIN(OcultaCredencialTest)
#include "oculta_credencial_tests.moc"
