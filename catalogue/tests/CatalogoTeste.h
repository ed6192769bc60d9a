#pragma once
// The catalogue suites' fixture:
// - CatalogoTeste: the test database (TestBanco: the session adopted by "Data_Base", a second
//   connection that sees only what is committed; the parameters name the same database, for
//   the connections the module opens itself), the product rights and the workflow flag of the
//   session's login, products and block history rows written straight to the tables; for the
//   family suites scripted dialogs, the shared search dialog and the rows families point to;
// - Janela, JanelaTeste: guards that free a window when a test ends, however it ends;
// - ServidorHttp: a scripted HTTP/1.1 server on 127.0.0.1 (an ephemeral port), on a thread of
//   its own, that records each request (method, path, headers, body) and answers as scripted,
//   or never. It serves a bounded number of requests and stops by itself after a while, or
//   when it is destroyed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "C_PesquisaGlobal.h"
#include "TestBanco.h"
#include "app/Application.h"
#include "catalogue/produto/U_Produtos.h"
#include "ui/Form.h"
#include "ui/Widgets.h"

struct LiberaJanela {
    void operator()(ui::Form* f) const {
        if (f) f->Free();
    }
};
template <class T>
using JanelaTeste = std::unique_ptr<T, LiberaJanela>;
template <class T, class... A>
JanelaTeste<T> CriaJanela(A&&... args) {
    return JanelaTeste<T>(ui::Form::Create<T>(std::forward<A>(args)...));
}

class CatalogoTeste : public TestBanco {
public:
    bool Abre() {
        if (!TestBanco::Abre()) return false;
        banco.Params.SetValue(QStringLiteral("SERVER NAME"), QString::fromStdString(Conninfo()));
        banco.Params.SetValue(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
        Exec(QStringLiteral("SELECT set_config('orvex.empresa', '1', false)"));
        Exec(QStringLiteral("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'EMPRESA TESTE') "
                            "ON CONFLICT DO NOTHING"));
        // the login works in the company (the server's rules read the session's company only then)
        Administra(QStringLiteral("INSERT INTO orvex.usuario_empresa (usuario, codigo_empresa) VALUES (session_user, 1) "
                                  "ON CONFLICT DO NOTHING"));
        Configuracao(1, 0);
        return true;
    }
    // The product registry switch and the generated-barcode switch of the configuration.
    void Configuracao(int ativaCadastro, int validarEan) {
        Administra(QStringLiteral("DELETE FROM orvex.config_orvex"));
        Administra(QStringLiteral("INSERT INTO orvex.config_orvex (id_config_orvex, validar_ean_produto, "
                            "ativa_cad_produto_suprimento) VALUES (1, %1, %2)")
                 .arg(validarEan)
                 .arg(ativaCadastro));
    }
    // The research-and-development and fiscal rights of the session's login. ORVEX_TESTE_DIREITOS
    // set to "pd" or "fiscal" withholds the other right in every test: the suites then save as
    // a research-only or a fiscal-only login, and what the windows save so the server must take.
    void Direitos(bool pd, bool fiscal) {
        const QByteArray so = qgetenv("ORVEX_TESTE_DIREITOS");
        if (so == "pd") fiscal = false;
        if (so == "fiscal") pd = false;
        Administra(QStringLiteral("DELETE FROM orvex_ven.permissao_produto"));
        Administra(QStringLiteral("INSERT INTO orvex_ven.permissao_produto (usuario, pesquisa_desenvolvimento, fiscal) "
                            "VALUES (session_user, %1, %2)")
                 .arg(pd ? 1 : 0)
                 .arg(fiscal ? 1 : 0));
    }
    // Whether company 1 uses the approval workflow.
    void Workflow(bool usa) {
        Administra(QStringLiteral("DELETE FROM orvex_mat.parametro_materiais WHERE codigo_empresa = 1"));
        Administra(QStringLiteral("INSERT INTO orvex_mat.parametro_materiais (codigo_empresa, utiliza_workflow_produtos) "
                            "VALUES (1, %1)")
                 .arg(usa ? 1 : 0));
    }
    QString Usuario() const { return Committed(QStringLiteral("SELECT session_user")); }
    // A product with its material; `colunas` are further "column = value" pairs of the row.
    double Produto(int codigo, const QString& descricao, const QString& colunas = {}, const QString& valores = {}) {
        const QString seq = Committed(QStringLiteral("SELECT nextval('orvex_ven.sq_produto')"));
        Exec(QStringLiteral("INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, "
                            "descricao, codigo_unidade_medida%1) VALUES (%2, %3, %3, '%4', 'KG'%5)")
                 .arg(colunas.isEmpty() ? QString() : QStringLiteral(", ") + colunas, seq)
                 .arg(codigo)
                 .arg(descricao, valores.isEmpty() ? QString() : QStringLiteral(", ") + valores));
        return seq.toDouble();
    }
    // A block-history row of the material (tipo B or D, situacao A, P or R).
    void Historico(int material, const QString& tipo, const QString& situacao) {
        Exec(QStringLiteral("INSERT INTO orvex_mat.historico_bloqueio_material (id_historico_bloqueio_material, "
                            "codigo_material, data, motivo, tipo, usuario, situacao_aprovacao) VALUES "
                            "(nextval('orvex_mat.sq_historico_bloqueio_material'), %1, LOCALTIMESTAMP(0), 'Teste', '%2', "
                            "session_user, '%3')")
                 .arg(material)
                 .arg(tipo, situacao));
    }
    void LimpaProdutos() {
        Admin(QStringLiteral("TRUNCATE orvex_mat.historico_bloqueio_material, orvex_ven.produto, orvex_mat.material, "
                            "orvex_pcp.etiqueta CASCADE"));
    }

    // ---- window suites

    app::DialogScript script;

    // The shared search dialog the look-up fields open (created once for the process).
    void CriaPesquisas() {
        if (!F_PesquisaGlobal) F_PesquisaGlobal = new TF_PesquisaGlobal();
    }
    // Before each test: rights to everything, no scripted answers, no modal hooks.
    void Inicio() {
        Permissoes(0, 0, 0);
        script.Clear();
        app::SetDialogScript(&script);
        ui::Form::ClearModalHooks();
    }
    void Fim() {
        // what the windows told the user (an error the exception handler showed), which a failed
        // test's own message may not say
        if (QTest::currentTestFailed())
            for (const app::ShownMessage& m : script.shown)
                qInfo("message shown: [%s] %s", qPrintable(m.caption), qPrintable(m.text));
        app::SetDialogScript(nullptr);
        ui::Form::ClearModalHooks();
    }
    // The configuration that makes a family's eight defaults required (1) or not.
    void DadosBasicosObrigatorios(bool sim) {
        Administra(QStringLiteral("INSERT INTO orvex.config_orvex (id_config_orvex, ativa_cad_produto_suprimento) "
                            "VALUES (1, %1) ON CONFLICT (id_config_orvex) "
                            "DO UPDATE SET ativa_cad_produto_suprimento = EXCLUDED.ativa_cad_produto_suprimento")
                 .arg(sim ? 1 : 0));
    }
    // What families point to: warehouses 1 (active) and 9 (inactive), identifications 1 and 2,
    // units KG and CX, brand 1, lines 100 and 200 (keys 1 and 2), ICMS groups 10 and 20 (keys 1
    // and 2), EFD types "00" and "04" (keys 1 and 5), volume kinds CAIXA and FARDO.
    void TabelasDaFamilia() {
        Exec(QStringLiteral(
            "INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'FRIGORIFICO TESTE') "
            "ON CONFLICT DO NOTHING;"
            "INSERT INTO orvex_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo) "
            "VALUES (1, 'ALMOX CENTRAL', 1, 1), (9, 'ALMOX DESATIVADO', 1, 0);"
            "INSERT INTO orvex_mat.identificacao VALUES (1, 'MATERIA-PRIMA'), (2, 'PRODUTO ACABADO');"
            "INSERT INTO orvex_mat.unidade_medida VALUES ('KG', 'Quilograma'), ('CX', 'Caixa');"
            "INSERT INTO orvex_mat.marca VALUES (1, 'ORVEX');"
            "INSERT INTO orvex_ven.linha VALUES (1, 100, 'BOVINOS'), (2, 200, 'EMBUTIDOS');"
            "INSERT INTO orvex_ven.grupo_icms VALUES (1, 10, 'CARNES IN NATURA'), (2, 20, 'INDUSTRIALIZADOS');"
            "INSERT INTO orvex_fis.tipo_item_efd VALUES (1, '00', 'Mercadoria para Revenda'), (5, '04', 'Produto Acabado');"
            "INSERT INTO orvex_ven.especie_volume VALUES ('CAIXA', 'Caixa de papelão'), ('FARDO', 'Fardo')"));
    }
    // A family with every default (warehouse 1, identification 2, unit KG, brand 1, line 100,
    // ICMS group 10, EFD type "04", volume kind CAIXA); `sem` names a column left empty.
    void Familia(int codigo, const QString& nome, const QString& sem = {}) {
        Exec(QStringLiteral(
                       "INSERT INTO orvex_mat.familia (codigo_familia, nome, codigo_almoxarifado, classificacao_xyz, "
                       "codigo_identificacao, aplicacao_direta, lead_time, codigo_unidade_medida, forma_compra, codigo_marca, "
                       "utiliza_produto, sequencial_linha, metodo_conversao_unidade, obrigatorio_controle_cota, "
                       "imprime_inventario, lote_validade_compra, sequencial_grupo_icms, especie_volume, id_tipo_item_efd) "
                       "VALUES (%1, '%2', 1, 'X', 2, 0, 0, 'KG', 'PC', 1, 0, 1, 'E', 0, 1, 0, 1, 'CAIXA', 5)")
                       .arg(codigo)
                       .arg(nome));
        if (!sem.isEmpty())
            Exec(QStringLiteral("UPDATE orvex_mat.familia SET %1 = NULL WHERE codigo_familia = %2").arg(sem).arg(codigo));
    }
    // A column of a family as another session sees it.
    QString Coluna(int codigo, const QString& coluna) const {
        return Committed(
            QStringLiteral("SELECT %1 FROM orvex_mat.familia WHERE codigo_familia = %2").arg(coluna).arg(codigo));
    }

};

// Frees the window when the test ends (a failing check returns early).
template <class T>
class Janela {
public:
    explicit Janela(T* w) : w_(w) {}
    ~Janela() {
        if (w_) w_->Free();
    }
    Janela(const Janela&) = delete;
    Janela& operator=(const Janela&) = delete;
    T* operator->() const { return w_; }
    T* get() const { return w_; }

private:
    T* w_;
};

// The technical sheets the sheet suites work on. FichasTecnicas() loads, after clearing the sheet
// tables:
//   units KG, UN, PC; materials 1001 FARINHA (KG), 1002 SAL (KG), 1003 SACO (UN), 1004 PIMENTA (KG);
//   colours 1 NATURAL, 2 DEFUMADA (sheet 1 allows 1); processes 1 MOAGEM, 2 EMBUTIMENTO;
//   sheet 1 "LINGUICA" (product, code 1, KG, factor 1):
//     10 group MASSA (seq 1) > 11 material FARINHA 0.5 KG (seq 2), 12 component 2, 14 group RECHEIO (empty)
//     13 material SACO 1 UN (seq 3)
//   sheet 2 "TEMPERO" (component, KG): 20 group TEMPEROS > 21 material SAL 0.02 KG, 22 component 3
//   sheet 3 "MISTURA" (component, KG, conversion UN): 30 material PIMENTA 0.1 KG
//   sheet 4 "BASE" (component, KG): 40 component 2
inline void FichasTecnicas(TestBanco& banco) {
    for (const char* t : {"ficha_tecnica_item_sub", "ficha_tecnica_item_cor", "ficha_tecnica_item", "ficha_tecnica_processo",
                          "ficha_tecnica_unidade", "ficha_tecnica_cor"})
        banco.Exec(QStringLiteral("DELETE FROM orvex_pcp.%1").arg(QLatin1String(t)));
    banco.Exec(QStringLiteral("UPDATE orvex_ven.produto SET id_ficha_tecnica = NULL"));
    for (const char* t : {"orvex_pcp.ficha_tecnica", "orvex_pcp.processo", "orvex_pcp.cor"})
        banco.Exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    banco.Exec(QStringLiteral(
        "INSERT INTO orvex_mat.unidade_medida VALUES ('KG', 'QUILO'), ('UN', 'UNIDADE'), ('PC', 'PECA') ON CONFLICT DO NOTHING"));
    banco.Exec(QStringLiteral("INSERT INTO orvex_mat.material VALUES (1001, 'FARINHA', 'KG'), (1002, 'SAL', 'KG'), "
                              "(1003, 'SACO', 'UN'), (1004, 'PIMENTA', 'KG') ON CONFLICT DO NOTHING"));
    banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.cor VALUES (1, 'NATURAL'), (2, 'DEFUMADA')"));
    banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.processo VALUES (1, 'MOAGEM'), (2, 'EMBUTIMENTO')"));
    banco.Exec(QStringLiteral(
        "INSERT INTO orvex_pcp.ficha_tecnica (id_ficha_tecnica, codigo_ficha_tecnica, tipo, descricao, codigo_unidade_medida, fator) "
        "VALUES (1, 1, 'P', 'LINGUICA', 'KG', 1), (2, 2, 'C', 'TEMPERO', 'KG', 1), (3, 3, 'C', 'MISTURA', 'KG', 1), "
        "(4, 4, 'C', 'BASE', 'KG', 1)"));
    banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.ficha_tecnica_cor VALUES (1, 1, 1)"));
    banco.Exec(QStringLiteral("INSERT INTO orvex_pcp.ficha_tecnica_unidade VALUES (1, 3, 'UN', 10)"));
    banco.Exec(QStringLiteral(
        "INSERT INTO orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, id_ficha_tecnica_item_pai, tipo, "
        "descricao, codigo_material, id_ficha_tecnica_componente, codigo_unidade_medida, quantidade, consumo_real, "
        "tipo_consumo_previsto, tipo_consumo_real, sequencia) VALUES "
        "(10, 1, NULL, 'G', 'MASSA', NULL, NULL, NULL, 0, 0, 'F', 'F', 1), "
        "(11, 1, 10, 'M', NULL, 1001, NULL, 'KG', 0.5, 0.55, 'F', 'F', 2), "
        "(12, 1, 10, 'C', NULL, NULL, 2, 'KG', 1, 1, 'U', 'P', NULL), "
        "(14, 1, 10, 'G', 'RECHEIO', NULL, NULL, NULL, 0, 0, 'F', 'F', NULL), "
        "(13, 1, NULL, 'M', NULL, 1003, NULL, 'UN', 1, 1, 'F', 'U', 3), "
        "(20, 2, NULL, 'G', 'TEMPEROS', NULL, NULL, NULL, 0, 0, 'F', 'F', 1), "
        "(21, 2, 20, 'M', NULL, 1002, NULL, 'KG', 0.02, 0.02, 'F', 'F', 2), "
        "(22, 2, 20, 'C', NULL, NULL, 3, 'KG', 0.1, 0.1, 'F', 'F', NULL), "
        "(30, 3, NULL, 'M', NULL, 1004, NULL, 'KG', 0.1, 0.1, 'F', 'F', 1), "
        "(40, 4, NULL, 'C', NULL, NULL, 2, 'KG', 1, 1, 'F', 'F', NULL)"));
    banco.Exec(QStringLiteral("SELECT setval('orvex_pcp.sq_ficha_tecnica_item', 1000)"));
    banco.Exec(QStringLiteral("SELECT setval('orvex_pcp.sq_ficha_tecnica', 100)"));
}

// The product list, created and shown (hold it in a Janela).
// The product row's required fields, filled with values the demo's look-up rows know, so that
// the record rules let it save.
inline void PreencheObrigatorios(db::Query& q) {
    for (const char* c : {"CODIGO_FAMILIA", "CODIGO_GRUPO", "CODIGO_IDENTIFICACAO", "CODIGO_MARCA", "PESO_BRUTO",
                          "PESO_LIQUIDO", "CODIGO_LINHA", "ID_TIPO_CONSERVACAO"})
        q.FieldByName(QLatin1String(c)).SetValue(1);
    q.FieldByName(QStringLiteral("ESPECIE_VOLUME")).SetValue(QStringLiteral("CAIXA"));
    q.FieldByName(QStringLiteral("CODIGO_BARRA")).SetValue(QStringLiteral("7890000000017"));
}

inline TF_Produtos* ListaProdutos() {
    auto* w = ui::Form::Create<TF_Produtos>();
    w->Show();
    QApplication::processEvents();
    return w;
}

// The texts of the messages shown so far, in order, joined by " | ".
inline QString Mostradas(const app::DialogScript& script) {
    QStringList t;
    for (const auto& m : script.shown) t << m.text;
    return t.join(QStringLiteral(" | "));
}

// A click on a button as the user's click runs it (through the event guard).
// For a second session's save under way: commits the session's open transaction once another
// session waits for one of its locks (or after five seconds), from a thread of its own while
// the test's window saves.
inline void ConcluiQuandoEsperarem(orvex::testdb::Connection& sessao) {
    for (int i = 0; i < 500; ++i) {
        if (sessao.scalar("SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE datname = current_database() "
                          "AND wait_event_type = 'Lock'")
                .value_or("0") != "0")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    sessao.exec("COMMIT");
}

// Shows each page of the product editor once, as a user going through them, and goes back to the
// first: the editor makes the pages of "Ficha Técnica", "Comercial" and "Fiscal" when one is first
// shown, and the suites that drive their controls go through them as a user would. The child
// pages' tabs made when first shown are made too (without bringing them forward, which would read
// their lists again).
template <class Editor>
void MostraPaginas(Editor& e) {
    for (QWidget* aba : {e.TabFichaTecnica, e.TabComercial, e.tabFiscal}) e.PageControl2->SetActivePage(aba);
    e.PageControl2->SetActivePage(e.TabInformacoesBasica);
    for (const auto& pagina : e.Paginas()) pagina->MontaAbas();
}

inline void Clica(ui::SpeedButton* b) {
    app::Guard([b] { b->Click(); });
}

class ServidorHttp {
public:
    struct Pedido {
        QByteArray metodo, caminho;
        QList<QPair<QByteArray, QByteArray>> cabecalhos;  // as received, in order
        QByteArray corpo;
        // The value of a header (case-insensitive name); empty when absent.
        QByteArray Cabecalho(const QByteArray& nome) const {
            for (const auto& [n, v] : cabecalhos)
                if (n.compare(nome, Qt::CaseInsensitive) == 0) return v;
            return {};
        }
        bool TemCabecalho(const QByteArray& nome) const {
            for (const auto& c : cabecalhos)
                if (c.first.compare(nome, Qt::CaseInsensitive) == 0) return true;
            return false;
        }
    };
    struct Resposta {
        int status = 200;
        QByteArray corpo;
        bool nunca = false;  // reads the request and never answers
        bool fecha = false;  // reads the request and closes without a word
    };

    ServidorHttp() {
        ouvinte_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int um = 1;
        ::setsockopt(ouvinte_, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        if (::bind(ouvinte_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(ouvinte_, 8) != 0) {
            ::close(ouvinte_);
            ouvinte_ = -1;
            return;
        }
        socklen_t n = sizeof a;
        ::getsockname(ouvinte_, reinterpret_cast<sockaddr*>(&a), &n);
        porta_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~ServidorHttp() {
        parar_ = true;
        if (thread_.joinable()) thread_.join();
        if (ouvinte_ >= 0) ::close(ouvinte_);
    }
    ServidorHttp(const ServidorHttp&) = delete;
    ServidorHttp& operator=(const ServidorHttp&) = delete;

    quint16 Porta() const { return porta_; }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1").arg(porta_); }

    // The answers to the next requests, in order; after them: 200 with status "OK".
    void Responde(const Resposta& r) {
        std::lock_guard<std::mutex> l(m_);
        roteiro_.push_back(r);
    }
    QList<Pedido> Pedidos() const {
        std::lock_guard<std::mutex> l(m_);
        return pedidos_;
    }
    void Limpa() {
        std::lock_guard<std::mutex> l(m_);
        pedidos_.clear();
        roteiro_.clear();
    }

    // A loopback port where nothing listens (a connection to it is refused).
    static quint16 PortaFechada() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
        ::close(s);
        return ntohs(a.sin_port);
    }

private:
    static constexpr int MaxPedidos = 200;
    static constexpr auto Vida = std::chrono::seconds(300);

    void Serve() {
        const auto fim = std::chrono::steady_clock::now() + Vida;
        int atendidos = 0;
        while (!parar_ && atendidos < MaxPedidos && std::chrono::steady_clock::now() < fim) {
            pollfd p{ouvinte_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            const int c = ::accept(ouvinte_, nullptr, nullptr);
            if (c < 0) continue;
            ++atendidos;
            Atende(c);
            ::close(c);
        }
    }

    // Reads within a few seconds; false when the peer went away or took too long.
    bool Le(int c, QByteArray& buf) {
        pollfd p{c, POLLIN, 0};
        for (int i = 0; i < 50 && !parar_; ++i) {
            if (::poll(&p, 1, 100) <= 0) continue;
            char b[4096];
            const ssize_t n = ::recv(c, b, sizeof b, 0);
            if (n <= 0) return false;
            buf.append(b, n);
            return true;
        }
        return false;
    }

    void Atende(int c) {
        QByteArray buf;
        qsizetype fimCab = -1;
        while ((fimCab = buf.indexOf("\r\n\r\n")) < 0)
            if (buf.size() > (1 << 20) || !Le(c, buf)) return;
        Pedido ped;
        const QList<QByteArray> linhas = buf.left(fimCab).split('\n');
        const QList<QByteArray> inicio = linhas.value(0).trimmed().split(' ');
        ped.metodo = inicio.value(0);
        ped.caminho = inicio.value(1);
        qsizetype tamanho = 0;
        for (int i = 1; i < linhas.size(); ++i) {
            const QByteArray l = linhas[i].trimmed();
            const qsizetype dp = l.indexOf(':');
            if (dp < 0) continue;
            const QByteArray nome = l.left(dp).trimmed(), valor = l.mid(dp + 1).trimmed();
            ped.cabecalhos << qMakePair(nome, valor);
            if (nome.compare("Content-Length", Qt::CaseInsensitive) == 0) tamanho = valor.toLongLong();
        }
        ped.corpo = buf.mid(fimCab + 4);
        while (ped.corpo.size() < tamanho && ped.corpo.size() < (1 << 20))
            if (!Le(c, ped.corpo)) break;
        Resposta r;
        {
            std::lock_guard<std::mutex> l(m_);
            pedidos_ << ped;
            if (!roteiro_.empty()) {
                r = roteiro_.front();
                roteiro_.pop_front();
            } else {
                r.corpo = R"({"status":"OK","message":"Recebido"})";
            }
        }
        if (r.fecha) return;
        if (r.nunca) {
            // Holds the connection until the client gives up (or the server stops).
            pollfd p{c, POLLIN, 0};
            for (int i = 0; i < 300 && !parar_; ++i)
                if (::poll(&p, 1, 100) > 0) {
                    char b[256];
                    if (::recv(c, b, sizeof b, 0) <= 0) return;
                }
            return;
        }
        QByteArray saida = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + Razao(r.status) + "\r\n";
        saida += "Content-Type: application/json; charset=UTF-8\r\n";
        saida += "Content-Length: " + QByteArray::number(r.corpo.size()) + "\r\n";
        saida += "Connection: close\r\n\r\n";
        saida += r.corpo;
        for (qsizetype enviado = 0; enviado < saida.size();) {
            const ssize_t n = ::send(c, saida.constData() + enviado, size_t(saida.size() - enviado), MSG_NOSIGNAL);
            if (n <= 0) return;
            enviado += n;
        }
    }

    static QByteArray Razao(int status) {
        switch (status) {
            case 200: return "OK";
            case 201: return "Created";
            case 302: return "Found";
            case 403: return "Forbidden";
            case 404: return "Not Found";
            case 500: return "Internal Server Error";
            default: return "Status";
        }
    }

    int ouvinte_ = -1;
    quint16 porta_ = 0;
    std::atomic<bool> parar_{false};
    std::thread thread_;
    mutable std::mutex m_;
    QList<Pedido> pedidos_;
    std::deque<Resposta> roteiro_;
};
