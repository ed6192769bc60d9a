#include "U_ORVEX.h"

#include <QElapsedTimer>
#include <algorithm>
#include <map>

#include <libpq-fe.h>

#include "app/Application.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/SqlText.h"

namespace {

// A query on the shared database, freed when the routine returns.
std::unique_ptr<db::Query> NovaConsulta(const QStringList& lines) {
    auto q = std::make_unique<db::Query>();
    q->DatabaseName = QStringLiteral("Data_Base");
    q->SQL.Assign(lines);
    return q;
}

void ExigeIdentificador(const QString& name, const QString& what) {
    if (!db::IsPlainIdentifier(name))
        throw orvex::Exception(QStringLiteral("Nome de %1 inválido: '%2'.").arg(what, name));
}

QString BuscaSql(const QString& tabela, const QString& campos, const QString& campoChave) {
    ExigeIdentificador(tabela, QStringLiteral("tabela"));
    ExigeIdentificador(campoChave, QStringLiteral("coluna"));
    if (!db::IsPlainColumnList(campos))
        throw orvex::Exception(QStringLiteral("Lista de colunas inválida: '%1'.").arg(campos));
    return QStringLiteral("SELECT ") + campos + QStringLiteral(" FROM ") + tabela + QStringLiteral(" WHERE ") +
           campoChave + QStringLiteral(" = :1");
}

QVariant TextoDoValor(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return orvex::FloatToInvariant(v.toDouble());
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return v;  // bound in the server's unambiguous form
        case QMetaType::UChar:
        case QMetaType::Short:
            return QString::number(v.toInt());  // a byte's text would be its character
        default:
            return v.toString();
    }
}

}  // namespace

const QStringList Meses = {
    QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),    QStringLiteral("Abril"),
    QStringLiteral("Maio"),    QStringLiteral("Junho"),     QStringLiteral("Julho"),    QStringLiteral("Agosto"),
    QStringLiteral("Setembro"), QStringLiteral("Outubro"),  QStringLiteral("Novembro"), QStringLiteral("Dezembro"),
};
const QStringList TiposMovimento = {QStringLiteral("Expedição"), QStringLiteral("Receção"), QStringLiteral("Devolução")};

QByteArray StringParaHex(const QString& text) {
    if (text.isEmpty()) return {};
    QByteArray out;
    out.reserve(text.size() * 4);
    static const char digits[] = "0123456789ABCDEF";
    for (QChar c : text) {
        const ushort u = c.unicode();
        const unsigned char bytes[2] = {static_cast<unsigned char>(u & 0xFF), static_cast<unsigned char>(u >> 8)};
        for (unsigned char b : bytes) {
            out += digits[b >> 4];
            out += digits[b & 0x0F];
        }
    }
    return out;
}

QString HexParaString(const QByteArray& hex) {
    // Pairs of digits become bytes, the bytes little-endian UTF-16 code units. What is not
    // well-formed hexadecimal stops the conversion there.
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (int i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) break;
        bytes += char(hi * 16 + lo);
    }
    QString out;
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        out += QChar(ushort(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return out;
}

QString SubstituiTexto(const QString& text, const QString& oldText, const QString& newText) {
    if (oldText.isEmpty()) return text;
    QString out;
    int from = 0;
    for (;;) {
        const int at = text.indexOf(oldText, from, Qt::CaseSensitive);
        if (at < 0) break;
        out += QStringView(text).mid(from, at - from);
        out += newText;
        from = at + int(oldText.size());
    }
    out += QStringView(text).mid(from);
    return out;
}

void SubstituiTextoLinhas(db::Query& query, const QString& oldText, const QString& newText) {
    QStringList lines = query.SQL.Lines();
    for (QString& l : lines) l = SubstituiTexto(l, oldText, newText);
    query.SQL.Assign(lines);
}

QString JuntaLinhas(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    QString out;
    for (const QString& l : lines) out += l.trimmed() + QLatin1Char(' ');
    return out.trimmed();
}

QVariant IIfVariant(const QVariant& condition, const QVariant& first, const QVariant& second) {
    bool value = false;
    if (!condition.isValid() || condition.isNull())
        throw orvex::EConvertError(QStringLiteral("Não é possível converter um valor nulo em lógico."));
    switch (condition.typeId()) {
        case QMetaType::Bool:
            value = condition.toBool();
            break;
        case QMetaType::QString: {
            const QString s = condition.toString().trimmed();
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                value = true;
            else if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                value = false;
            else if (auto d = orvex::StrToFloat(s))
                value = *d != 0;
            else
                throw orvex::EConvertError(QStringLiteral("'%1' não é um valor lógico válido.").arg(s));
            break;
        }
        default: {
            bool ok = false;
            const double d = condition.toDouble(&ok);
            if (!ok) throw orvex::EConvertError(QStringLiteral("Valor não pode ser convertido em lógico."));
            value = d != 0;
        }
    }
    return value ? first : second;
}

QString NomeEmpresa(double empresa) {
    if (empresa <= 0) return QStringLiteral("<Todas>");
    auto q = NovaConsulta({QStringLiteral("select RAZAO_SOCIAL NOME from ORVEX_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")});
    q->ParamByName(QStringLiteral("empresa")).SetAsFloat(empresa);
    q->Open();
    if (q->IsEmpty()) return {};
    return q->FieldByName(QStringLiteral("NOME")).AsString().toUpper();
}

std::unique_ptr<db::Query> ConsultaLogotipoEmpresa() {
    return NovaConsulta({QStringLiteral("SELECT LOGOTIPO FROM ORVEX_FIS.EMPRESA"),
                         QStringLiteral(" WHERE CODIGO_EMPRESA = pkg_orvex.get_empresa()")});
}

std::unique_ptr<QImage> LogotipoEmpresa() {
    try {
        auto q = ConsultaLogotipoEmpresa();
        q->Open();
        if (q->IsEmpty() || q->FieldByName(QStringLiteral("LOGOTIPO")).IsNull()) return nullptr;
        auto img = std::make_unique<QImage>();
        if (!img->loadFromData(q->FieldByName(QStringLiteral("LOGOTIPO")).AsBytes())) return nullptr;
        return img;
    } catch (const std::exception&) {
        return nullptr;
    }
}

namespace {
// The login user: SET ROLE does not change it.
ConstanteSessao ConstanteUsuario() {
    return {QStringLiteral("USER"), QStringLiteral("select session_user \"USER\" from dual"),
            [](db::Query& q) { return QVariant(q.FieldByName(QStringLiteral("USER")).AsString()); }};
}
// The server clock as read, with the monotonic clock's reading at that moment: DataHoraServidor
// moves it on by the time elapsed since (a change of the local clock does not move it).
ConstanteSessao ConstanteRelogio() {
    return {QStringLiteral("SYSDATE"), QStringLiteral("SELECT SYSDATE() \"Data\" FROM DUAL"), [](db::Query& q) {
                QElapsedTimer agora;
                agora.start();
                return QVariant(
                    QVariantList{q.FieldByName(QStringLiteral("Data")).AsDateTime(), agora.msecsSinceReference()});
            }};
}
QVariant LeSozinha(const ConstanteSessao& c) {
    auto q = NovaConsulta({c.sql});
    q->Open();
    return c.valor(*q);
}

// The constants of `outras`, the login and the server clock that are not kept, read and kept in
// one round trip with `adiante` sent after them; the error of each read that failed, by name.
std::map<QString, std::exception_ptr> LeJuntas(const std::vector<ConstanteSessao>& outras,
                                               const std::vector<db::Database::Statement>& adiante) {
    std::map<QString, std::exception_ptr> erros;
    db::Database* banco = db::Database::Find(QStringLiteral("Data_Base"));
    if (!banco) return erros;
    std::vector<ConstanteSessao> todas{ConstanteUsuario(), ConstanteRelogio()};
    todas.insert(todas.end(), outras.begin(), outras.end());
    struct Falta {
        const ConstanteSessao* constante;
        std::unique_ptr<db::Query> consulta;
    };
    std::vector<Falta> faltam;
    std::vector<db::Database::Statement> juntos;
    for (const ConstanteSessao& c : todas) {
        if (banco->KeepsSessionConstant(c.nome) ||
            std::any_of(faltam.begin(), faltam.end(), [&c](const Falta& f) { return f.constante->nome == c.nome; }))
            continue;
        Falta f{&c, NovaConsulta({c.sql})};
        db::Database::Statement st;
        if (!f.consulta->OpenStatement(st)) continue;
        juntos.push_back(std::move(st));
        faltam.push_back(std::move(f));
    }
    juntos.insert(juntos.end(), adiante.begin(), adiante.end());
    if (juntos.empty()) return erros;
    db::Pipeline(*banco, juntos).Keep().Send();
    // Each query takes its outcome, in the order sent.
    for (Falta& f : faltam) {
        try {
            f.consulta->Open();
        } catch (const db::DatabaseError&) {
            erros[f.constante->nome] = std::current_exception();
            continue;
        }
        const QVariant v = f.constante->valor(*f.consulta);
        banco->SessionConstant(f.constante->nome, [&v] { return v; });
    }
    return erros;
}
}  // namespace

void LeConstantesSessao(const std::vector<ConstanteSessao>& outras, const std::vector<db::Database::Statement>& adiante) {
    LeJuntas(outras, adiante);
}

QVariant ValorConstanteSessao(const ConstanteSessao& constante) {
    db::Database* banco = db::Database::Find(QStringLiteral("Data_Base"));
    if (!banco) return LeSozinha(constante);
    if (!banco->KeepsSessionConstant(constante.nome)) {
        const auto erros = LeJuntas({constante}, {});
        if (auto e = erros.find(constante.nome); e != erros.end()) std::rethrow_exception(e->second);
    }
    return banco->SessionConstant(constante.nome, [&constante] { return LeSozinha(constante); });
}

QString UsuarioBanco() { return ValorConstanteSessao(ConstanteUsuario()).toString(); }

std::unique_ptr<db::Query> ConsultaBuscaCampo(const QString& tabela, const QString& campos, const QString& campoChave,
                                              const QString& condicao, const QVariant& chave) {
    QStringList sql{BuscaSql(tabela, campos, campoChave)};
    if (!condicao.isEmpty()) sql << QStringLiteral("AND (") + condicao + QStringLiteral(")");
    auto q = NovaConsulta(sql);
    q->ParamByName(QStringLiteral("1")).Value = TextoDoValor(chave);
    return q;
}

QVariant BuscaCampo(const QString& tabela, const QString& campos, const QString& campoChave, const QString& condicao,
                    const QVariant& chave) {
    auto q = ConsultaBuscaCampo(tabela, campos, campoChave, condicao, chave);
    q->Open();
    if (q->IsEmpty()) return {};
    return q->FieldAt(0).Value();
}

std::unique_ptr<db::Params> BuscaCampos(const QString& tabela, const QString& campos, const QString& campoChave,
                                        const QString& condicao, const QVariant& chave) {
    QStringList sql{BuscaSql(tabela, campos, campoChave)};
    if (!condicao.isEmpty()) sql << QStringLiteral("AND (") + condicao + QStringLiteral(")");
    auto q = NovaConsulta(sql);
    q->ParamByName(QStringLiteral("1")).Value = chave;
    q->Open();
    if (q->IsEmpty()) return nullptr;
    auto out = std::make_unique<db::Params>();
    QStringList names;
    for (int i = 0; i < q->FieldCount(); ++i) names << q->FieldAt(i).FieldName();
    out->Rebuild(names);
    for (int i = 0; i < q->FieldCount(); ++i) {
        (*out)[i].DataType = q->FieldAt(i).DataType();
        (*out)[i].Value = q->FieldAt(i).IsNull() ? QString() : q->FieldAt(i).AsString();
    }
    return out;
}

std::unique_ptr<db::Query> ConsultaValorConfiguracao(const QString& coluna) {
    ExigeIdentificador(coluna, QStringLiteral("coluna"));
    return NovaConsulta({QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM ORVEX.CONFIG_ORVEX")});
}

QVariant ValorConfiguracao(const QString& coluna) {
    auto q = ConsultaValorConfiguracao(coluna);
    q->Open();
    if (q->IsEmpty()) return {};
    return q->FieldByName(coluna).Value();
}

QVariant EmpresaAtual() {
    // What the last statement of this handler saw, when one ran: the company changes only by a
    // statement (the host's, between handlers, or the module's own).
    if (db::Database* banco = db::Database::Find(QStringLiteral("Data_Base"))) {
        QString vista;
        bool ok = false;
        if (banco->ObservedCompany(vista)) {
            const double v = vista.isEmpty() ? 0 : vista.toDouble(&ok);
            if (vista.isEmpty() || ok) return int(qRound64(v));
        }
    }
    auto q = ConsultaEmpresaAtual();
    q->Open();
    return q->FieldByName(QStringLiteral("EMPRESA")).AsInteger();
}

QString UsuarioProvavel() {
    db::Database* banco = db::Database::Find(QStringLiteral("Data_Base"));
    if (!banco) return {};
    if (banco->KeepsSessionConstant(ConstanteUsuario().nome)) return UsuarioBanco();
    return banco->ConnectedLogin();
}

std::optional<QVariant> EmpresaProvavel(db::Database* banco) {
    if (!banco) banco = db::Database::Find(QStringLiteral("Data_Base"));
    if (!banco) return std::nullopt;
    QString vista;
    if (!banco->ObservedCompany(vista) && !banco->LastSeenCompany(vista)) {
        vista = banco->Params.Value(QStringLiteral("DEFAULT COMPANY")).trimmed();
        if (vista.isEmpty()) return std::nullopt;
    }
    bool numero = false;
    const double v = vista.isEmpty() ? 0 : vista.toDouble(&numero);
    if (!vista.isEmpty() && !numero) return std::nullopt;
    return QVariant(int(qRound64(v)));
}

std::unique_ptr<db::Query> ConsultaEmpresaAtual() {
    return NovaConsulta({QStringLiteral("select pkg_orvex.get_empresa() EMPRESA from dual")});
}

std::unique_ptr<db::Query> ConsultaProximaSequencia(const QString& sequencia) {
    const QString nome = sequencia.trimmed();
    if (!db::IsPlainIdentifier(nome)) return nullptr;
    return NovaConsulta({QStringLiteral("SELECT nextval('") + nome + QStringLiteral("') SEQUENCIAL FROM DUAL")});
}

double ProximaSequencia(const QString& sequencia) {
    const QString nome = sequencia.trimmed();
    try {
        auto q = ConsultaProximaSequencia(nome);
        if (!q) throw orvex::Exception(nome);
        q->Open();
        return q->FieldByName(QStringLiteral("SEQUENCIAL")).AsFloat();
    } catch (const db::DatabaseError& e) {
        // A lost connection, a cancelled statement or a lock wait says nothing of the sequence:
        // it is told as it is (MensagemDoErro words it).
        if (e.SqlState().startsWith(QLatin1String("08")) || e.IsQueryCanceled() || e.IsLockNotAvailable()) throw;
        throw orvex::Exception(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    } catch (const std::exception&) {
        throw orvex::Exception(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    }
}

QDateTime DataHoraServidor() {
    // The server clock is read once per session; afterwards it is that reading moved on by the
    // time elapsed since, on the monotonic clock.
    const QVariantList leitura = ValorConstanteSessao(ConstanteRelogio()).toList();
    QElapsedTimer agora;
    agora.start();
    const QDateTime servidor =
        leitura.value(0).toDateTime().addMSecs(agora.msecsSinceReference() - leitura.value(1).toLongLong());
    return servidor.addMSecs(-servidor.time().msec());
}

bool ExisteRecursoIntegracao(const QString& nomeApi, const QString& nomeRecurso) {
    auto q = ConsultaExisteRecursoIntegracao(nomeApi, nomeRecurso);
    q->Open();
    return !q->IsEmpty();
}

std::unique_ptr<db::Query> ConsultaExisteRecursoIntegracao(const QString& nomeApi, const QString& nomeRecurso) {
    auto q = NovaConsulta({
        QStringLiteral("select 1                                                         "),
        QStringLiteral("  from orvex_mat.integracao_api     ia                          "),
        QStringLiteral("  ,    orvex_mat.integracao_recurso ir                          "),
        QStringLiteral("where upper(ir.nome_recurso) = upper(:NomeRecurso)                "),
        QStringLiteral("  and ir.id_integracao_api   = ia.id_integracao_api             "),
        QStringLiteral("  and upper(ia.nome)         like ('%'||upper(:nomeApi)||'%')  "),
        // An empty URL is no URL (as an empty text is null where this comes from).
        QStringLiteral("  and nullif(ia.url, '')     is not null                        "),
    });
    q->ParamByName(QStringLiteral("NomeRecurso")).SetAsString(nomeRecurso);
    q->ParamByName(QStringLiteral("nomeApi")).SetAsString(nomeApi);
    return q;
}

void RecusaListaAlteradaPorOutro(db::Query& q, const db::DatabaseError& e) {
    try {
        q.CancelUpdates();
        q.Refresh();
    } catch (...) {
    }
    app::MessageDlg(e.Message() + QStringLiteral("\nA lista foi lida novamente."), app::MsgType::Warning, app::mbOK);
    orvex::Abort();
}

bool RegistroAlterado(const db::DataSet* query) {
    if (!query || !query->Active() || query->IsEmpty()) return false;
    const db::DataSetState st = query->State();
    for (int i = 0; i < query->FieldCount(); ++i) {
        const db::Field& f = query->FieldAt(i);
        if (f.IsBlob()) {
            if (f.Modified()) return true;
        } else if (st == db::DataSetState::Edit) {
            // Compared as texts: a value set again to the same text is no change.
            auto text = [](const QVariant& v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); };
            if (text(f.Value()) != text(f.OldValue())) return true;
        } else if (st == db::DataSetState::Insert) {
            if (!f.IsNull()) return true;
        }
    }
    return false;
}

std::unique_ptr<db::Query> ConsultaExcluiClausulaIn(int chave) {
    auto q = NovaConsulta({QStringLiteral("DELETE FROM ORVEX.CLAUSULA_IN WHERE CHAVE = :Chave")});
    q->ParamByName(QStringLiteral("Chave")).SetAsInteger(chave);
    return q;
}

void ExcluiClausulaIn(int chave) { ConsultaExcluiClausulaIn(chave)->ExecSQL(); }

void InsereClausulaIn(int chave, const QVariant& valor) {
    QString coluna;
    switch (valor.typeId()) {
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::Float:
        case QMetaType::Double:
        case QMetaType::UChar:
            coluna = QStringLiteral("NUMERO ) ");
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            coluna = QStringLiteral("DATA )");
            break;
        case QMetaType::QString:
            coluna = QStringLiteral("CARACTER ) ");
            break;
        default:
            throw orvex::Exception(QStringLiteral("Tipo de dado inválido!"));
    }
    if (valor.isNull() && valor.typeId() != QMetaType::QString) throw orvex::Exception(QStringLiteral("Tipo de dado inválido!"));
    auto q = NovaConsulta({QStringLiteral("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , "), coluna,
                           QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    q->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
    q->ParamByName(QStringLiteral("DADOS")).Value = TextoDoValor(valor);
    q->ExecSQL();
}

db::Query* AbreConsulta(std::unique_ptr<db::Query>& query, const QString& sql) {
    query = std::make_unique<db::Query>();
    query->DatabaseName = QStringLiteral("Data_Base");
    query->SQL.SetText(sql);
    query->Open();
    return query.get();
}

QString CarregaParametrosSessao() { return CarregaParametrosSessaoDepoisDe(QString()); }

QString CarregaParametrosSessaoDepoisDe(const QString& antes) {
    db::Database* banco = db::Database::Find(QStringLiteral("Data_Base"));
    if (!banco) throw orvex::Exception(QStringLiteral("Data Base Não Conectado"));
    std::vector<db::Database::Statement> comandos;
    if (!antes.isEmpty()) comandos.push_back({db::ParseSql(antes).text, {}});
    comandos.push_back({"select * from orvex.orvex_session where name like '*BDE*%' order by n_value", {}});
    comandos.push_back({"delete from orvex.orvex_session where name like '*BDE*%'", {}});
    const std::vector<db::Database::Outcome> feitos = db::Pipeline(*banco, comandos).Together().Send();
    for (const db::Database::Outcome& o : feitos) o.Take();
    const PGresult* linhas = feitos[feitos.size() - 2].result.get();
    const int nome = PQfnumber(linhas, "name"), valor = PQfnumber(linhas, "c_value");
    QString text;
    for (int i = 0; i < PQntuples(linhas); ++i) {
        const QString name = SubstituiTexto(QString::fromUtf8(PQgetvalue(linhas, i, nome)), QStringLiteral("*BDE*"), QString());
        text += name + QLatin1Char('=') + QString::fromUtf8(PQgetvalue(linhas, i, valor)) + QLatin1Char('\n');
    }
    return text;
}

QString TextoDoErroParaTraducao(const std::exception& e) {
    const app::ErrorInfo info = app::Describe(e);
    auto* d = dynamic_cast<const db::DatabaseError*>(&e);
    if (!d || info.sqlState.isEmpty() || info.sqlState.startsWith(QLatin1String("08"))) return info.message;
    const QStringList linhas = info.message.split(QLatin1Char('\n'));
    QString texto = QStringLiteral("ERROR:  ") + linhas.value(0);
    for (int i = 1; i < linhas.size(); ++i) texto += QStringLiteral("\nDETAIL:  ") + linhas[i];
    if (!d->Statement().trimmed().isEmpty())
        texto += QStringLiteral("\nSTATEMENT:  ") + QString(d->Statement()).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return texto;
}

// A failed or lost connection and a cancelled statement (the time limit) get a Portuguese
// message here, the error's own text on the line below it: the database cannot translate them.
namespace {
// What the database cannot translate: it is gone, or it stopped the statement. The message is
// given here, the server's or libpq's own text below it; empty for any other error.
QString MensagemSemBanco(const std::exception& e) {
    const auto* d = dynamic_cast<const db::DatabaseError*>(&e);
    if (!d) return {};
    const QString proprio = app::Describe(e).message;
    if (const auto* perdido = dynamic_cast<const db::CommitAnswerLost*>(d)) return MensagemDoDesfecho(*perdido);
    if (d->SqlState() == QLatin1String("08001"))
        return QStringLiteral("Não foi possível conectar ao banco de dados.\n") + proprio;
    // The connection could not be opened (08001) or broke (08006, also when the server was
    // gone before it could say why).
    if (d->SqlState().startsWith(QLatin1String("08")))
        return QStringLiteral("A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.\n") +
               proprio;
    if (d->IsQueryCanceled())
        return QStringLiteral("O banco de dados cancelou a operação: o tempo limite foi excedido. Tente novamente.\n") +
               proprio;
    return {};
}
}  // namespace

QString MensagemDoDesfecho(const db::CommitAnswerLost& e, const QString& confira) {
    const QString proprio = app::Describe(e).message;
    QString texto;
    switch (e.Outcome()) {
        case db::CommitOutcome::Committed:
            texto = QStringLiteral("A gravação foi concluída: o que foi feito está gravado no banco de dados. A conexão "
                                   "com o banco de dados foi perdida logo depois: feche o sistema e entre novamente.");
            break;
        case db::CommitOutcome::Aborted:
            texto = QStringLiteral("A conexão com o banco de dados foi perdida. Nada foi gravado. Feche o sistema e "
                                   "entre novamente.");
            break;
        case db::CommitOutcome::Unknown:
            texto = QStringLiteral("A conexão com o banco de dados foi perdida durante a gravação, e não é possível "
                                   "saber se ela foi concluída. Feche o sistema, entre novamente e confira ") +
                    (confira.isEmpty() ? QStringLiteral("os valores gravados do registro") : confira) +
                    QStringLiteral(" antes de gravar de novo.");
            break;
    }
    return proprio.isEmpty() ? texto : texto + QLatin1Char('\n') + proprio;
}

QString TextoDoErroOuConexao(const std::exception& e) {
    const QString sem = MensagemSemBanco(e);
    return sem.isEmpty() ? app::Describe(e).message : sem;
}

QString MensagemDoErro(const std::exception& e) {
    const QString proprio = app::Describe(e).message;
    if (const QString sem = MensagemSemBanco(e); !sem.isEmpty()) return sem;
    QString mensagem;
    try {
        db::Query q;
        q.Name = QStringLiteral("Q_Mensagem");
        q.SQL.Add(QStringLiteral("select pkg_erro.mensagem_erro(:1) mensagem from dual"));
        q.ParamByName(QStringLiteral("1")).SetAsString(TextoDoErroParaTraducao(e));
        q.Open();
        mensagem = q.FieldByName(QStringLiteral("mensagem")).AsString();
    } catch (const std::exception&) {
        // The database cannot translate (unreachable, or the session is unusable): the
        // user gets the error's own text rather than nothing.
        mensagem.clear();
    }
    return mensagem.trimmed().isEmpty() ? proprio : mensagem;
}
