// The product record's look-up fields and main barcode on a test database: the look-ups as
// rules over the product row (accepted, refused, cleared), the main barcode from the EAN
// contracts, and through the editor the family's defaults for a new and an existing product,
// F3 on a page the user may not change, the address search without a cold room and a code
// outside every contract.
#include <QApplication>
#include <QTest>
#include <functional>
#include <map>

#include "C_PesquisaGlobal2.h"
#include "U_ORVEX.h"
#include "U_ORVEX_Controles.h"
#include "CatalogoTeste.h"
#include "catalogue/produto/ProdutoDados.h"
#include "catalogue/produto/editor/RegrasCamposProduto.h"
#include "catalogue/familia/U_Familia_Detalhe.h"
#include "catalogue/produto/U_Produtos.h"
#include "core/ScopeExit.h"
#include "catalogue/produto/editor/PaginaInformacoesBasicas.h"
#include "catalogue/produto/editor/PaginaGeral.h"
#include "catalogue/produto/editor/PaginaFiscal.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"

namespace campos = produto::campos;

namespace {

using Regra = std::function<Recusa(db::DataSet&)>;

// Tests the product's field rules at two levels. The lower one sets values on a row held by
// Registro, calls a rule from produto::campos directly and reads the row back. The upper one
// clicks a button of the product list and works in the editor through Abre, whose callback runs
// while the window is up. Field values travel as FIELD=value text, written by Preenche and read by
// Le. The tests share the database object and its dialog script; reference tables are filled once,
// and init sets up product 101 again for each data row.
const std::map<QString, Regra>& Regras() {
    // Built on the first call and shared afterwards. The keys are the names used in the "regra"
    // column of buscas_data; buscas looks them up with at(), which throws for a name that has no
    // entry here.
    static const std::map<QString, Regra> r = {
        {"layout", [](db::DataSet& p) {
             // The layout whose field has a value set by the case.
             for (const campos::Layout& l : campos::Layouts())
                 if (!p.FieldByName(QLatin1String(l.campo)).IsNull()) return campos::BuscaLayout(p, l);
             // Reached when no layout field has a value. Otherwise the first filled field in the
             // order of Layouts() decides which look-up runs, so a case should fill just one of
             // them.
             return Recusa{};
         }},
        {"rendimento", campos::BuscaGrupoRendimento},
        {"grupo", campos::BuscaGrupo},
        {"unidadeVenda", campos::BuscaUnidadeVenda},
        {"unidadePeso", campos::BuscaUnidadePeso},
        {"almoxarifado", [](db::DataSet& p) { return campos::BuscaAlmoxarifado(p, 1); }},
        {"linha", campos::BuscaLinha},
        {"categoria", campos::BuscaCategoriaSIF},
        {"embalagem", campos::BuscaEmbalagem},
        {"separacao", campos::BuscaGrupoSeparacao},
        {"marca", campos::BuscaMarca},
        {"grupoICMS", campos::BuscaGrupoICMS},
        {"endereco", campos::BuscaEndereco},
    };
    return r;
}

// "FIELD=value;FIELD=value" applied to the row (an empty value is null).
void Preenche(db::DataSet& p, const QString& valores) {
    for (const QString& par : valores.split(';', Qt::SkipEmptyParts)) {
        // The value is everything after the first '=', so it may itself contain '=' but not ';',
        // which ends the pair. "CODIGO_LINHA=" yields an empty value and therefore clears the
        // field.
        const QString campo = par.section('=', 0, 0), valor = par.section('=', 1);
        if (valor.isEmpty()) p.FieldByName(campo).Clear();
        else p.FieldByName(campo).SetAsString(valor);
    }
}
// The fields named in "FIELD=value;..." as the row holds them, in the same form.
QString Le(db::DataSet& p, const QString& esperado) {
    QStringList out;
    for (const QString& par : esperado.split(';', Qt::SkipEmptyParts)) {
        // Only the name is taken from the expected text; the value comes from the row. The result
        // can therefore be compared with the expected text as a whole, and a mismatch shows which
        // field differs.
        const QString campo = par.section('=', 0, 0);
        out << campo + '=' + p.FieldByName(campo).AsString();
    }
    // Joining adds no ';' at the end, so an expected text must not end with one either.
    return out.join(';');
}

}  // namespace

class ProdutosCamposTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;
    // A shorter name for the script inside banco. Members are initialised in declaration order, so
    // banco has to stay above it.
    app::DialogScript& script = banco.script;

    // The product row of product 101, open for change (or a new row).
    struct Registro {
        TProdutoDados dados;
        // Refers into dados, so dados must be declared first, and the reference is good only as
        // long as this Registro lives.
        db::Query& p = dados.Q_Produto;
        explicit Registro(bool novo = false) {
            // The query's parameters get their values before Open, which runs the query with them.
            p.ParamByName(QStringLiteral("ATIVO")).Value = QStringLiteral("T");
            p.ParamByName(QStringLiteral("UTILIZA_WORKFLOW")).Value = 0;
            p.ParamByName(QStringLiteral("SITUACAO_APROVACAO_HISTORICO")).Value = QStringLiteral("A");
            p.Open();
            // The row has to be in insert or edit state before Preenche writes to it. The tests
            // that use Registro never post the row themselves; they read the results from it
            // directly.
            if (novo) p.Insert();
            else p.Edit();
        }
    };

    // Opens the editor through a button of the list and runs `f` while it is up.
    static void Abre(TF_Produtos& lista, ui::SpeedButton* botao, const std::function<void(TF_ProdutosDetalhe&)>& f) {
        // The hook is set before the click because the click does not return until the modal
        // window has closed. That is also why callbacks may capture the test's locals by
        // reference, and why the tests compare after Abre. If no window opens, f does not run and
        // those locals keep their initial values.
        ui::Form::OnNextModal([&](ui::Form& e) {
            auto& editor = static_cast<TF_ProdutosDetalhe&>(e);
            MostraPaginas(editor);
            f(editor);
            // A callback may already have closed the editor, for example by saving. If it is still
            // up, hooks left over from the callback are removed first, so that none of them
            // catches a window opened while closing.
            if (e.isVisible()) {
                ui::Form::ClearModalHooks();
                // The answer is queued before Cancela and the exit button, since a question raised
                // by either would be answered from the script while the call is still running.
                if (app::DialogScript* s = app::CurrentDialogScript()) s->Answer(app::mrNo);
                editor.Cancela();
                editor.B_Sair->Click();
            }
        });
        QTest::mouseClick(botao, Qt::LeftButton);
    }

private slots:
    void initTestCase() {
        // Skipping in initTestCase makes Qt Test skip the test functions of the whole class, so
        // without a database nothing below runs.
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        banco.CriaPesquisas();
        // The global search window is created only if there is none yet, and it then stays for the
        // rest of the run.
        if (!F_PesquisaGlobal2) F_PesquisaGlobal2 = new TF_PesquisaGlobal2();
        banco.TabelasDaFamilia();
        // Families 40 (every default) and 41, with their groups; layouts, yield groups,
        // packagings, SIF categories, picking groups; a cold room with an address of warehouse 1;
        // the EAN contracts.
        banco.Familia(40, QStringLiteral("BOVINOS"));
        banco.Familia(41, QStringLiteral("SUINOS"));
        // Several tables get an inactive row beside an active one, its flag set to 0: group 2,
        // layout 5, yield group OLD and address A-02. The refusal cases depend on them. The EAN
        // contracts cover the codes 1 to 99, 100 to 499 and 10000 to 19999, which leaves a gap
        // where code 5000 belongs to none.
        banco.Exec(QStringLiteral(
            "INSERT INTO orvex_mat.grupo VALUES (40, 1, 'CORTES', 1), (40, 2, 'ANTIGOS', 0), (41, 3, 'PERNIL', 1);"
            "INSERT INTO orvex_ven.layout_exp VALUES (1, 'ETIQUETA INTERNA', 1), (5, 'LAYOUT ANTIGO', 0);"
            "INSERT INTO orvex_pcp.familia VALUES (1, 1, 'DESOSSA');"
            "INSERT INTO orvex_pcp.grupo VALUES (1, 'TRA', 'TRASEIRO', 1, 1), (2, 'OLD', 'DESATIVADO', 0, 1);"
            "INSERT INTO orvex_ven.embalagem VALUES (1, 'BANDEJA', 0.025);"
            "INSERT INTO orvex_ven.categoria_sif VALUES (1, 'IN NATURA', 1);"
            "INSERT INTO orvex_ven.grupo_picking VALUES (1, 'RESFRIADOS');"
            "INSERT INTO orvex_mat.camara VALUES (1, 7, 'CAMARA 07');"
            "INSERT INTO orvex_mat.endereco_almoxarifado VALUES (1, 1, 1, 'A-01', 'RUA A', 1), (2, 1, 1, 'A-02', 'RUA A 2', 0);"
            "INSERT INTO orvex_mat.ean_homologado VALUES (1, '789000111', 1, 99), (2, '789123456', 100, 499), "
            "(3, '789555444', 10000, 19999)"));
    }
    // Qt Test calls this before each data row, not just once for each test function. A row may
    // therefore change the product, the rights or the settings made here without affecting the
    // next one.
    void init() {
        banco.LimpaProdutos();
        banco.Workflow(false);
        banco.Inicio();
        banco.Direitos(true, true);
        banco.Produto(101, QStringLiteral("PRODUTO TESTE"), QStringLiteral("dias_validade, codigo_familia"),
                      QStringLiteral("30, 40"));
        // Ties product 101 to warehouse 1 through its stock. The cold room typed in camaraGravada
        // is looked for among the warehouses found this way.
        banco.Exec(QStringLiteral("INSERT INTO orvex_mat.estoque (codigo_almoxarifado, codigo_material) VALUES (1, 101)"));
    }
    void cleanup() { banco.Fim(); }

    // Each look-up on the row of product 101: the values set first, the message (empty:
    // accepted), whether the exit is cancelled, then the fields as the row holds them.
    void buscas_data() {
        QTest::addColumn<QString>("regra");
        QTest::addColumn<QString>("valores");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("aborta");
        QTest::addColumn<QString>("resultado");
        QTest::newRow("layout ativo") << "layout" << "ID_LAYOUT_ETQ_INTERNA=1" << "" << false
                                      << "DESCRICAO_LAYOUT_ETQ_INTERNA=ETIQUETA INTERNA";
        // The '?' is a marker put in the description beforehand. It is still there afterwards,
        // which shows that a refused layout leaves the old description alone.
        QTest::newRow("layout inativo") << "layout" << "ID_LAYOUT_TEST_PADRAO=5;DESCRICAO_TESTEIRA_PADRAO=?"
                                        << "Layout de Etiqueta não encontrado no Sistema!" << true
                                        << "DESCRICAO_TESTEIRA_PADRAO=?";
        // The internal label layout has its own wording for the refusal, and the unknown code
        // stays in the row while the exit is cancelled.
        QTest::newRow("layout interno desconhecido") << "layout" << "ID_LAYOUT_ETQ_INTERNA=77"
                                                     << "Layout de Etiqueta Interna não encontrado no Sistema!" << true
                                                     << "ID_LAYOUT_ETQ_INTERNA=77";
        // Zero counts as no layout: there is no message and no cancelled exit, but the '?' marker
        // is wiped, so a description left from an earlier layout does not survive.
        QTest::newRow("layout 0") << "layout" << "ID_LAYOUT_ETQ_PALLET=0;DESCRICAO_TESTEIRA_PALLET=?" << "" << false
                                  << "DESCRICAO_TESTEIRA_PALLET=";
        QTest::newRow("rendimento ativo") << "rendimento" << "CODIGO_GRUPO_RENDIMENTO=TRA" << "" << false
                                          << "ID_GRUPO=1;DESCRICAO_GRUPO_RENDIMENTO=TRASEIRO";
        // ID_GRUPO starts at 1 so that the empty result proves it was cleared. Both the key and
        // the typed code go, unlike a refused layout, whose code stays.
        QTest::newRow("rendimento inativo") << "rendimento" << "CODIGO_GRUPO_RENDIMENTO=OLD;ID_GRUPO=1"
                                            << "Atenção! Família Rendimento Inativa no sistema!" << true
                                            << "ID_GRUPO=;CODIGO_GRUPO_RENDIMENTO=";
        QTest::newRow("rendimento desconhecido") << "rendimento" << "CODIGO_GRUPO_RENDIMENTO=XYZ;ID_GRUPO=1"
                                                 << "Atenção! Família Rendimento Inativa no sistema!" << true
                                                 << "ID_GRUPO=;CODIGO_GRUPO_RENDIMENTO=";
        QTest::newRow("grupo da família") << "grupo" << "CODIGO_FAMILIA=40;CODIGO_GRUPO=1" << "" << false
                                          << "GRUPO=CORTES";
        // A message does not imply a cancelled exit. Group 3 is active but belongs to family 41,
        // so for family 40 the name is emptied and the user is told, yet the code stays and the
        // exit goes on.
        QTest::newRow("grupo de outra família") << "grupo" << "CODIGO_FAMILIA=40;CODIGO_GRUPO=3"
                                                << "ATENÇÃO: O grupo informado não está ativo !" << false
                                                << "GRUPO=;CODIGO_GRUPO=3";
        // The same message as for a group of another family, but this group is found in family 40,
        // so its name is filled in although it is inactive.
        QTest::newRow("grupo inativo") << "grupo" << "CODIGO_FAMILIA=40;CODIGO_GRUPO=2"
                                       << "ATENÇÃO: O grupo informado não está ativo !" << false
                                       << "GRUPO=ANTIGOS;CODIGO_GRUPO=2";
        // An unknown unit is dropped silently: the field is cleared without a message, and the
        // exit is not cancelled.
        QTest::newRow("unidade de venda desconhecida") << "unidadeVenda" << "CODIGO_UNIDADE_MEDIDA=ZZ" << "" << false
                                                       << "CODIGO_UNIDADE_MEDIDA=";
        QTest::newRow("unidade de impressão desconhecida") << "unidadePeso" << "CODIGO_UNIDADE_PESO=ZZ" << "" << false
                                                           << "CODIGO_UNIDADE_PESO=";
        QTest::newRow("unidade de impressão") << "unidadePeso" << "CODIGO_UNIDADE_PESO=CX" << "" << false
                                              << "CODIGO_UNIDADE_PESO=CX";
        QTest::newRow("almoxarifado inativo") << "almoxarifado" << "CODIGO_ALMOXARIFADO=9"
                                              << "Almoxarifado não cadastrado ou inativo no Sistema!" << true
                                              << "CODIGO_ALMOXARIFADO=;DESCRICAO_ALMOXARIFADO=";
        QTest::newRow("linha") << "linha" << "CODIGO_LINHA=200" << "" << false
                               << "SEQUENCIAL_LINHA=2;DESCRICAO_LINHA=EMBUTIDOS";
        QTest::newRow("linha desconhecida") << "linha" << "CODIGO_LINHA=999;SEQUENCIAL_LINHA=1"
                                            << "Linha não localizada!" << true << "SEQUENCIAL_LINHA=;DESCRICAO_LINHA=";
        // Emptying the code must also empty the key, here 1 beforehand; otherwise the product
        // would stay linked to the old line.
        QTest::newRow("linha vazia") << "linha" << "CODIGO_LINHA=;SEQUENCIAL_LINHA=1" << "" << false
                                     << "SEQUENCIAL_LINHA=";
        // The unknown category's code remains and the exit is allowed; just the description is
        // emptied, again shown by the '?' marker.
        QTest::newRow("categoria SIF desconhecida") << "categoria" << "ID_CATEGORIA_SIF=9;DESCRICAO_CATEGORIA_SIF=?"
                                                    << "Atenção! Categoria SIF não localizada. Por favor verifique."
                                                    << false << "ID_CATEGORIA_SIF=9;DESCRICAO_CATEGORIA_SIF=";
        // The description is put together from weight and name. The space before 0.025 is part of
        // the expected text, so the comparison fails without it.
        QTest::newRow("embalagem") << "embalagem" << "ID_EMBALAGEM=1" << "" << false
                                   << "DESCRICAO_PESO_EMBALAGEM= 0.025 (BANDEJA)";
        QTest::newRow("grupo de separação desconhecido") << "separacao" << "ID_GRUPO_PICKING=4"
                                                         << "Grupo de Separação não cadastrado no sistema!" << true
                                                         << "ID_GRUPO_PICKING=;DESCRICAO_GRUPO_PICKING=";
        QTest::newRow("marca") << "marca" << "CODIGO_MARCA=1" << "" << false << "DESCRICAO_MARCA=ORVEX;MARCA=ORVEX";
        // An unknown ICMS group gives no message at all; the loss of its key and description is
        // the only sign.
        QTest::newRow("grupo ICMS desconhecido") << "grupoICMS" << "CODIGO_GRUPO_ICMS=77;SEQUENCIAL_GRUPO_ICMS=1" << ""
                                                 << false << "SEQUENCIAL_GRUPO_ICMS=;DESCRICAO_GRUPO_ICMS=";
        // The room is given by its number 7, not by its key 1 in the camara table. Number and
        // address code together lead to the address key.
        QTest::newRow("endereço") << "endereco" << "CODIGO_CAMARA=7;CODIGO_ENDERECO=A-01" << "" << false
                                  << "DESCRICAO_ENDERECO=RUA A;ID_ENDERECO_ALMOXARIFADO=1";
        QTest::newRow("endereço inativo")
            << "endereco" << "CODIGO_CAMARA=7;CODIGO_ENDERECO=A-02"
            << "Endereço não cadastrado no Sistema ou não pertence ao Almoxarifado cadastrado no Material, ou não "
               "está ativo! Verifique!"
            << false << "CODIGO_ENDERECO=;ID_ENDERECO_ALMOXARIFADO=";
        // Without a room the address cannot be searched, so the code is reported but kept. With a
        // room and an inactive address, as in the row above, the code is cleared.
        QTest::newRow("endereço sem câmara") << "endereco" << "CODIGO_CAMARA=;CODIGO_ENDERECO=A-01"
                                             << "Atenção! É necessário informar a Câmara!" << false
                                             << "CODIGO_ENDERECO=A-01";
    }
    void buscas() {
        QFETCH(QString, regra);
        QFETCH(QString, valores);
        QFETCH(QString, mensagem);
        QFETCH(bool, aborta);
        QFETCH(QString, resultado);
        Registro r;
        Preenche(r.p, valores);
        // The rule works on the row in memory; the look-ups read the reference tables filled in
        // initTestCase.
        const Recusa v = Regras().at(regra)(r.p);
        QCOMPARE(v.mensagem, mensagem);
        QCOMPARE(v.aborta, aborta);
        // Fields that the case does not name are not compared, so a side effect on another field
        // shows up only if it is listed in "resultado".
        QCOMPARE(Le(r.p, resultado), resultado);
    }

    // The fiscal classification: description, key and NCM code; the certificate only for
    // taxation type 1, otherwise the IPI option is switched off.
    void classificacaoFiscal_data() {
        QTest::addColumn<int>("tributacao");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("certificado");
        QTest::addColumn<QString>("resultado");
        // The table holds "Carnes bovinas", while the row must receive the description in
        // capitals.
        QTest::newRow("tributação 1") << 1 << "01" << true
                                      << "DESCRICAO_CLASSIFICACAO=CARNES BOVINAS;ID_CLASSIFICACAO_FISCAL=1;CODIGO_NCM="
                                         "0201.30.00;DESTACA_IPI_BASE_CALCULO_ICMS=1";
        QTest::newRow("outra tributação") << 2 << "01" << false
                                          << "ID_CLASSIFICACAO_FISCAL=1;DESTACA_IPI_BASE_CALCULO_ICMS=0";
        // The table does contain a classification of type 1, but not under code 99. The look-up
        // must then empty the three descriptive fields, switch the IPI option off and report no
        // certificate.
        QTest::newRow("desconhecida") << 1 << "99" << false
                                      << "DESCRICAO_CLASSIFICACAO=;ID_CLASSIFICACAO_FISCAL=;CODIGO_NCM=;"
                                         "DESTACA_IPI_BASE_CALCULO_ICMS=0";
    }
    void classificacaoFiscal() {
        QFETCH(int, tributacao);
        QFETCH(QString, codigo);
        QFETCH(bool, certificado);
        QFETCH(QString, resultado);
        // The table is emptied and refilled for each case because the taxation type belongs to the
        // classification, not to the product. Exactly one classification exists at this point.
        banco.Exec(QStringLiteral("DELETE FROM orvex_fis.classificacao_fiscal; INSERT INTO orvex_fis.classificacao_fiscal "
                                  "(id_classificacao_fiscal, codigo_ncm, codigo_classificacao, descricao, "
                                  "codigo_tipo_tributacao) VALUES (1, '0201.30.00', '01', 'Carnes bovinas', %1)")
                       .arg(tributacao));
        Registro r;
        // The IPI option starts at 1, so a 0 in the result must have been written by the look-up.
        Preenche(r.p, QStringLiteral("CODIGO_CLASSIFICACAO_FISCAL=") + codigo + ";DESTACA_IPI_BASE_CALCULO_ICMS=1");
        QCOMPARE(campos::BuscaClassificacaoFiscal(r.p), certificado);
        QCOMPARE(Le(r.p, resultado), resultado);
    }

    // The main barcode: the contract's prefix, the code's last three digits and the check
    // digit; a new product always gets a new one, an existing one only while it has none.
    void codigoBarras_data() {
        QTest::addColumn<int>("validar");
        QTest::addColumn<bool>("novo");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<int>("resultado");  // campos::Barra
        QTest::addColumn<QString>("barra");
        // The enumerators are stored as int, a type that a test data column and QCOMPARE handle
        // without further declarations.
        const int nada = int(campos::Barra::Nada), gerado = int(campos::Barra::Gerado),
                  sem = int(campos::Barra::SemContrato);
        // Code 105 lies in the contract 100 to 499 with the prefix 789123456, giving 789123456105.
        // With the weights 1 and 3 in turn the digits add up to 97, so the check digit that
        // reaches 100 is 3.
        QTest::newRow("contrato P") << 1 << true << 105 << "" << gerado << "7891234561053";
        // Short codes are padded to three digits: 7 becomes 007 behind the prefix 789000111. The
        // weighted sum is 66, so the check digit is 4.
        QTest::newRow("código de um dígito") << 1 << true << 7 << "" << gerado << "7890001110074";
        // The contract is chosen by the full code 12345, which lies between 10000 and 19999, but
        // only 345 enters the barcode. The weighted sum is 123, so the check digit is 7.
        QTest::newRow("últimos três dígitos") << 1 << true << 12345 << "" << gerado << "7895554443457";
        QTest::newRow("novo refeito") << 1 << true << 105 << "7890000000000" << gerado << "7891234561053";
        QTest::newRow("existente sem código") << 1 << false << 106 << "" << gerado << "7891234561060";
        QTest::newRow("existente mantém") << 1 << false << 106 << "7890000000000" << nada << "7890000000000";
        // Code 5000 falls between the contracts that end at 499 and begin at 10000. The field
        // keeps its earlier text "123", so a failed search does not wipe a barcode.
        QTest::newRow("fora de todo contrato") << 1 << true << 5000 << "123" << sem << "123";
        QTest::newRow("validação desligada") << 0 << true << 105 << "" << nada << "";
    }
    void codigoBarras() {
        QFETCH(int, validar);
        QFETCH(bool, novo);
        QFETCH(int, codigo);
        QFETCH(QString, antes);
        QFETCH(int, resultado);
        QFETCH(QString, barra);
        // The setting is stored before the rule runs; with 0 even a new product without a barcode
        // is left as it is.
        banco.Configuracao(1, validar);
        Registro r(novo);
        r.p.FieldByName(QStringLiteral("CODIGO_PRODUTO")).SetAsFloat(codigo);
        Preenche(r.p, QStringLiteral("CODIGO_BARRA=") + antes);
        QCOMPARE(int(campos::GeraCodigoBarras(r.p)), resultado);
        QCOMPARE(r.p.FieldByName(QStringLiteral("CODIGO_BARRA")).AsString(), barra);
    }

    // Leaving the family of a new product fills its defaults from the family (each with its
    // description and key); for an existing product only the family's name changes.
    void familiaPadroes_data() {
        QTest::addColumn<bool>("novo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("novo") << true
                              << "FAMILIA=BOVINOS;CODIGO_UNIDADE_MEDIDA=KG;CODIGO_UNIDADE_PESO=KG;CODIGO_ALMOXARIFADO=1;"
                                 "DESCRICAO_ALMOXARIFADO=ALMOX CENTRAL;CODIGO_IDENTIFICACAO=2;"
                                 "DESCRICAO_IDENTIFICACAO=PRODUTO ACABADO;CODIGO_MARCA=1;MARCA=ORVEX;"
                                 "CODIGO_TIPO_EFD=04;ID_TIPO_ITEM_EFD=5;CODIGO_GRUPO_ICMS=10;SEQUENCIAL_GRUPO_ICMS=1;"
                                 "CODIGO_LINHA=100;SEQUENCIAL_LINHA=1;DESCRICAO_LINHA=BOVINOS;ESPECIE_VOLUME=CAIXA";
        // The family's name is the one field that changes. The fields expected to be empty would
        // hold values from family 40 if the defaults were applied to an existing product as well.
        QTest::newRow("existente") << false
                                   << "FAMILIA=BOVINOS;CODIGO_UNIDADE_MEDIDA=KG;CODIGO_ALMOXARIFADO=;"
                                      "CODIGO_IDENTIFICACAO=;CODIGO_MARCA=;SEQUENCIAL_LINHA=;ESPECIE_VOLUME=";
    }
    void familiaPadroes() {
        QFETCH(bool, novo);
        QFETCH(QString, esperado);
        // The existing product starts in family 41, so that leaving 40 changes the name.
        banco.Exec(QStringLiteral("UPDATE orvex_ven.produto SET codigo_familia = 41"));
        Janela<TF_Produtos> lista(ListaProdutos());
        QString obtido;
        Abre(*lista.get(), novo ? lista->B_Novo : lista->B_Altera, [&](TF_ProdutosDetalhe& e) {
            // Has to be queued before the Tab below, because the question comes up while the
            // family edit is being left.
            script.Answer(app::mrOk);  // the question that equals the two units
            Digita(e.Basicas().edtFamilia, "40");
            QTest::keyClick(e.Basicas().edtFamilia, Qt::Key_Tab);
            // Read while the editor is still up, since the row belongs to it and Abre cancels the
            // change afterwards.
            obtido = Le(*e.MainTable, esperado);
        });
        QCOMPARE(obtido, esperado);
    }

    // F3 in a look-up field opens its search only while the field's page may be changed.
    void f3SomenteLeitura_data() {
        QTest::addColumn<bool>("pd");
        QTest::addColumn<bool>("fiscal");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("abre");
        QTest::newRow("família com P&D") << true << false << "edtFamilia" << true;
        // The family edit follows the P&D right, so the fiscal right alone does not open its
        // search. The classification edit below is the reverse case.
        QTest::newRow("família só fiscal") << false << true << "edtFamilia" << false;
        QTest::newRow("layout só fiscal") << false << true << "edtTesteiraPadrao" << false;
        QTest::newRow("classificação fiscal só P&D") << true << false << "DBEdit16" << false;
        QTest::newRow("tipo EFD com fiscal") << false << true << "edtEFDTipo" << true;
    }
    void f3SomenteLeitura() {
        QFETCH(bool, pd);
        QFETCH(bool, fiscal);
        QFETCH(QString, edit);
        QFETCH(bool, abre);
        // Replaces the full rights given by init, before the list and the editor are created.
        banco.Direitos(pd, fiscal);
        Janela<TF_Produtos> lista(ListaProdutos());
        bool abriu = false;
        Abre(*lista.get(), lista->B_Altera, [&](TF_ProdutosDetalhe& e) {
            auto* campo = e.findChild<ui::DBEdit*>(edit);
            FocaControle(campo);
            // Set inside the running editor, so it catches the next window opened from there. The
            // search is cancelled at once, because the test only asks whether it opened.
            ui::Form::OnNextModal([&](ui::Form& f) {
                abriu = true;
                f.SetModalResult(app::mrCancel);
            });
            QTest::keyClick(campo, Qt::Key_F3);
            // If F3 opened nothing, the hook is still waiting and would otherwise catch a later
            // window.
            ui::Form::ClearModalHooks();
        });
        QCOMPARE(abriu, abre);
    }

    // With every right and the button enabled, F3 still opens no search in a read-only edit
    // or beside a hidden button (it used to look only at the button being enabled).
    void f3PesquisaLiberada_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QString>("estado");
        QTest::newRow("família somente leitura") << "edtFamilia" << "b_familia" << "leitura";
        QTest::newRow("família, botão oculto") << "edtFamilia" << "b_familia" << "oculto";
        QTest::newRow("layout somente leitura") << "edtTesteiraPadrao" << "btnTesteira" << "leitura";
        QTest::newRow("layout liberado") << "edtTesteiraPadrao" << "btnTesteira" << "";
    }
    void f3PesquisaLiberada() {
        QFETCH(QString, edit);
        QFETCH(QString, botao);
        QFETCH(QString, estado);
        banco.Direitos(true, true);
        Janela<TF_Produtos> lista(ListaProdutos());
        bool abriu = false, habilitado = false;
        Abre(*lista.get(), lista->B_Altera, [&](TF_ProdutosDetalhe& e) {
            auto* campo = e.findChild<ui::DBEdit*>(edit);
            auto* b = e.findChild<ui::SpeedButton*>(botao);
            FocaControle(campo);
            // Noted before the state is changed. The check after Abre then proves that the button
            // was enabled, so a search that stays closed is due to the read-only edit or the
            // hidden button.
            habilitado = b->isEnabled();
            if (estado == u"leitura") campo->SetReadOnly(true);
            if (estado == u"oculto") b->hide();
            ui::Form::OnNextModal([&](ui::Form& f) {
                abriu = true;
                f.SetModalResult(app::mrCancel);
            });
            QTest::keyClick(campo, Qt::Key_F3);
            ui::Form::ClearModalHooks();
        });
        QVERIFY(habilitado);
        // Only the case with an empty "estado" may open the search. It guards against a test that
        // would pass because F3 never worked.
        QCOMPARE(abriu, estado.isEmpty());
    }

    // F3 opens the field's own search, which offers only what the field accepts; the chosen
    // row fills the code, its description and its key.
    void pesquisaEscolhe_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("oferecidos");  // the codes the search lists
        QTest::addColumn<QString>("escolha");
        QTest::addColumn<QString>("resultado");
        // Of the seeded groups, 2 is inactive and 3 belongs to family 41, so for product 101 in
        // family 40 only group 1 remains.
        QTest::newRow("grupo: os ativos da família") << "edtGrupoProduto" << QStringList{"1"} << "1"
                                                     << "CODIGO_GRUPO=1;GRUPO=CORTES";
        QTest::newRow("layout: os ativos") << "edtTesteiraPadrao" << QStringList{"1"} << "1"
                                           << "ID_LAYOUT_TEST_PADRAO=1;DESCRICAO_TESTEIRA_PADRAO=ETIQUETA INTERNA";
        // The second entry is chosen on purpose: a search that returned its first row regardless
        // would give 10 instead of 20.
        QTest::newRow("grupo ICMS") << "dbGrpICMS" << QStringList{"10", "20"} << "20"
                                    << "CODIGO_GRUPO_ICMS=20;SEQUENCIAL_GRUPO_ICMS=2;DESCRICAO_GRUPO_ICMS=INDUSTRIALIZADOS";
        QTest::newRow("tipo EFD") << "edtEFDTipo" << QStringList{"00", "04"} << "00"
                                  << "CODIGO_TIPO_EFD=00;ID_TIPO_ITEM_EFD=1;DESC_TIPO_EFD=Mercadoria para Revenda";
    }
    void pesquisaEscolhe() {
        QFETCH(QString, edit);
        QFETCH(QStringList, oferecidos);
        QFETCH(QString, escolha);
        QFETCH(QString, resultado);
        Janela<TF_Produtos> lista(ListaProdutos());
        QStringList listados;
        QString obtido;
        Abre(*lista.get(), lista->B_Altera, [&](TF_ProdutosDetalhe& e) {
            auto* campo = e.findChild<ui::DBEdit*>(edit);
            FocaControle(campo);
            ui::Form::OnNextModal([&](ui::Form& f) {
                auto& d = static_cast<TF_PesquisaBase&>(f);
                // The code is the column named "Código" (the first or the second).
                db::Query& q = *d.Query;
                // The searches do not all have the code in the same place, so the first column's
                // name decides: 0 if it is "Código" in any letter case, otherwise 1.
                const int coluna = q.FieldAt(0).FieldName().compare(QStringLiteral("Código"), Qt::CaseInsensitive) == 0 ? 0 : 1;
                // The first pass collects the offered codes in the order shown, so the later
                // comparison checks the order as well as the content.
                for (q.First(); !q.Eof(); q.Next()) listados << q.FieldAt(coluna).AsString();
                // The second pass leaves the query standing on the chosen row, because the OK
                // button takes the current row.
                for (q.First(); !q.Eof(); q.Next())
                    if (q.FieldAt(coluna).AsString() == escolha) break;
                QTest::mouseClick(d.B_OK, Qt::LeftButton);
            });
            QTest::keyClick(campo, Qt::Key_F3);
            ui::Form::ClearModalHooks();
            obtido = Le(*e.MainTable, resultado);
        });
        QCOMPARE(listados, oferecidos);
        QCOMPARE(obtido, resultado);
    }

    // The sales unit's search on a new product: a chosen unit moves the focus on to the
    // invoice-print unit; a cancelled search leaves the focus in the sales unit.
    void unidadeVendaFoco_data() {
        QTest::addColumn<bool>("escolhe");
        QTest::addColumn<QString>("foco");
        QTest::newRow("escolhida") << true << "DBEdit3";
        QTest::newRow("cancelada") << false << "edtUnidadeVenda";
    }
    void unidadeVendaFoco() {
        QFETCH(bool, escolhe);
        QFETCH(QString, foco);
        Janela<TF_Produtos> lista(ListaProdutos());
        QString focado;
        Abre(*lista.get(), lista->B_Novo, [&](TF_ProdutosDetalhe& e) {
            FocaControle(e.Basicas().edtUnidadeVenda);
            ui::Form::OnNextModal([&](ui::Form& f) {
                auto& d = static_cast<TF_PesquisaBase&>(f);
                db::Query& q = *d.Query;
                // Moves to KG in both cases, so the button pressed next is the only difference
                // between choosing and cancelling. The unit's code is in the second column here.
                for (q.First(); !q.Eof(); q.Next())
                    if (q.FieldAt(1).AsString() == u"KG") break;
                QTest::mouseClick(escolhe ? d.B_OK : d.B_Cancela, Qt::LeftButton);
            });
            script.Answer(app::mrOk);  // "Igualar ..." after a chosen unit
            QTest::keyClick(e.Basicas().edtUnidadeVenda, Qt::Key_F3);
            ui::Form::ClearModalHooks();
            // After a cancelled search the question is not asked and its answer is still queued.
            // It must go before Abre queues its own, or the question on closing would receive mrOk
            // instead of mrNo.
            script.answers.clear();
            focado = e.focusWidget() ? e.focusWidget()->objectName() : QString();
        });
        QCOMPARE(focado, foco);
    }

    // A family that lacks one of its defaults opens in the family editor when it is left.
    void familiaIncompleta() {
        // The third argument names the default the family is to lack, here the volume type.
        banco.Familia(42, QStringLiteral("MIUDOS"), QStringLiteral("especie_volume"));
        Janela<TF_Produtos> lista(ListaProdutos());
        QString aberta;
        Abre(*lista.get(), lista->B_Altera, [&](TF_ProdutosDetalhe& e) {
            ui::Form::OnNextModal([&](ui::Form& f) {
                // The window's name is recorded first and the window then cancelled, so the family
                // stays incomplete.
                aberta = f.objectName();
                f.SetModalResult(app::mrCancel);
            });
            Digita(e.Basicas().edtFamilia, "42");
            QTest::keyClick(e.Basicas().edtFamilia, Qt::Key_Tab);
            ui::Form::ClearModalHooks();
        });
        QCOMPARE(aberta, QString("F_Familia_Detalhe"));
        banco.Exec(QStringLiteral("DELETE FROM orvex_mat.familia WHERE codigo_familia = 42"));
    }

    // The family editor opened from the family's exit runs its own exit handlers: the
    // inactive warehouse is refused with the focus kept, the typed EFD type, line and ICMS group
    // are looked up, the family is saved with their keys, and the new product takes the
    // family's defaults.
    void familiaCompletadaPeloEditor() {
        banco.Familia(43, QStringLiteral("ESPECIAIS"), QStringLiteral("codigo_almoxarifado"));
        // With these three keys empty, the values found after saving can only come from the
        // look-ups in the family editor. Together with the warehouse, four defaults are missing.
        banco.Exec(QStringLiteral("UPDATE orvex_mat.familia SET id_tipo_item_efd = NULL, sequencial_linha = NULL, "
                                  "sequencial_grupo_icms = NULL WHERE codigo_familia = 43"));
        // QCOMPARE returns from the function when it fails, so the family is deleted by a scope
        // guard, which runs on that path too.
        orvex::ScopeExit apaga([this] { banco.Exec(QStringLiteral("DELETE FROM orvex_mat.familia WHERE codigo_familia = 43")); });
        Janela<TF_Produtos> lista(ListaProdutos());
        QString aberta, focoRecusado, produto;
        QStringList mensagens;
        Abre(*lista.get(), lista->B_Novo, [&](TF_ProdutosDetalhe& e) {
            ui::Form::OnNextModal([&](ui::Form& f) {
                aberta = f.objectName();
                auto& d = static_cast<TF_Familia_Detalhe&>(f);
                Digita(d.DBEdit5, "9");
                QTest::keyClick(d.DBEdit5, Qt::Key_Tab);
                // Focus and messages are recorded right after the refused code 9, before the valid
                // entries below move the focus or could add messages of their own.
                focoRecusado = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
                for (const auto& m : script.shown) mensagens << m.text;
                Digita(d.DBEdit5, "1");
                QTest::keyClick(d.DBEdit5, Qt::Key_Tab);
                Digita(d.edtTipoEFD, "04");
                QTest::keyClick(d.edtTipoEFD, Qt::Key_Tab);
                Digita(d.edtLinha, "200");
                QTest::keyClick(d.edtLinha, Qt::Key_Tab);
                Digita(d.edtGrupoICMS, "20");
                QTest::keyClick(d.edtGrupoICMS, Qt::Key_Tab);
                QTest::mouseClick(d.B_Grava, Qt::LeftButton);
            });
            Digita(e.Basicas().edtFamilia, "43");
            // This Tab opens the family editor and returns after that has closed, so the product
            // row read below already has the defaults of the completed family.
            QTest::keyClick(e.Basicas().edtFamilia, Qt::Key_Tab);
            ui::Form::ClearModalHooks();
            db::Query& p = *e.MainTable;
            QStringList v;
            for (const char* c : {"CODIGO_ALMOXARIFADO", "CODIGO_TIPO_EFD", "CODIGO_LINHA", "CODIGO_GRUPO_ICMS",
                                  "CODIGO_UNIDADE_MEDIDA", "CODIGO_IDENTIFICACAO", "CODIGO_MARCA", "ESPECIE_VOLUME"})
                v << p.FieldByName(QLatin1String(c)).AsString();
            produto = v.join('|');
        });
        QCOMPARE(aberta, QString("F_Familia_Detalhe"));
        QCOMPARE(mensagens, QStringList{"Almoxarifado não cadastrado ou inativo no Sistema!"});
        QCOMPARE(focoRecusado, QString("DBEdit5"));
        // Checks the stored family, not the window. concat_ws leaves nulls out, so a missing key
        // shortens the text and the comparison fails.
        QCOMPARE(banco.Committed(QStringLiteral("SELECT concat_ws('|', codigo_almoxarifado, id_tipo_item_efd, sequencial_linha, "
                                                "sequencial_grupo_icms) FROM orvex_mat.familia WHERE codigo_familia = 43")),
                 QString("1|5|2|2"));
        QCOMPARE(produto, QString("1|04|200|20|KG|2|1|CAIXA"));
    }

    // Tab in each of the product's memos moves to the next control and inserts nothing; what
    // was typed stays as typed.
    void tabSaiDoMemo() {
        Janela<TF_Produtos> lista(ListaProdutos());
        QStringList falhas;
        int memos = 0;
        Abre(*lista.get(), lista->B_Altera, [&](TF_ProdutosDetalhe& e) {
            // Searches by the Qt base class and lets dynamic_cast pick out the data-bound memos;
            // other text edits are passed over.
            for (QPlainTextEdit* p : e.findChildren<QPlainTextEdit*>()) {
                auto* m = dynamic_cast<ui::DBMemo*>(p);  // the data controls have no meta-object of their own
                if (!m) continue;
                FocaControle(m);
                // A memo that cannot take the focus or is read-only could not receive the typing,
                // so it is left out and not counted.
                if (!ui::CanFocus(m) || m->ReadOnly()) continue;
                ++memos;
                // Selecting the old text lets "abc" replace it, so the later comparison does not
                // depend on what the product had stored.
                m->selectAll();
                QTest::keyClicks(m, QStringLiteral("abc"));
                QTest::keyClick(m, Qt::Key_Tab);
                const QWidget* foco = QApplication::focusWidget();
                // Two separate failures are caught: an inserted tab changes the text, and a
                // swallowed one leaves the focus in the memo.
                if (m->toPlainText() != u"abc" || foco == m)
                    falhas << QStringLiteral("%1: \"%2\"%3")
                                  .arg(m->objectName(), m->toPlainText(), foco == m ? QStringLiteral(", foco ficou") : QString());
            }
        });
        // Keeps the test from passing with an empty list of failures just because hardly any memo
        // was reached.
        QVERIFY(memos >= 5);
        QCOMPARE(falhas, QStringList());
    }

    // Every edit of the product row takes no more characters than its column holds (a smaller
    // limit of the window's own stays); typed past it, the text stops at the limit.
    void editsLimitadosPelaColuna() {
        QMap<QString, int> tamanhos;
        // Each row comes back as one text, such as a column name, " | " and its length, and is
        // split at that separator. Columns without a character limit, numbers for instance, are
        // filtered out by the query.
        for (const QString& linha :
             banco.CommittedRows(QStringLiteral("SELECT upper(column_name) || ' | ' || character_maximum_length "
                                                "FROM information_schema.columns WHERE table_schema = 'orvex_ven' AND "
                                                "table_name = 'v_produto' AND character_maximum_length IS NOT NULL")))
            tamanhos.insert(linha.section(QStringLiteral(" | "), 0, 0), linha.section(QStringLiteral(" | "), 1).toInt());
        Janela<TF_Produtos> lista(ListaProdutos());
        QStringList acima;
        int conferidos = 0;
        QString digitadoNaDescricao;
        Abre(*lista.get(), lista->B_Altera, [&](TF_ProdutosDetalhe& e) {
            for (QLineEdit* l : e.findChildren<QLineEdit*>()) {
                auto* d = dynamic_cast<ui::DBEdit*>(l);  // the data controls have no meta-object of their own
                // Edits bound to another data source are skipped, since a field of the same name
                // there may have a different length.
                if (!d || d->DataSource() != &e.Contexto.FonteProduto()) continue;
                const auto t = tamanhos.constFind(d->DataField().toUpper());
                if (t == tamanhos.constEnd()) continue;
                ++conferidos;
                // Only a limit above the column's size is a failure; a smaller one set by the
                // window is accepted.
                if (d->maxLength() > t.value())
                    acima << QStringLiteral("%1 (%2): %3 > %4").arg(d->objectName(), d->DataField()).arg(d->maxLength()).arg(t.value());
            }
            FocaControle(e.Fiscal().edtNBM);
            e.Fiscal().edtNBM->selectAll();
            // Thirty digits are more than the limit of at most 10 expected below, so the text must
            // be cut while typing.
            QTest::keyClicks(e.Fiscal().edtNBM, QString(30, QLatin1Char('9')));
            digitadoNaDescricao = e.Fiscal().edtNBM->text();
        });
        QVERIFY(conferidos >= 20);
        QCOMPARE(acima, QStringList());
        // The expected length is the smaller of 10 and the size of column NBM; if that column has
        // no entry in the map, 10 is used.
        QCOMPARE(digitadoNaDescricao.size(), std::min(10, tamanhos.value(QStringLiteral("NBM"), 10)));
    }

    // Showing a product runs the fiscal classification's look-ups: a product with its
    // descriptions as stored closes without the question of changed data.
    void mostrarNaoAltera() {
        // The product is linked to a classification of type 2, so that showing it has something to
        // look up.
        banco.Exec(QStringLiteral("DELETE FROM orvex_fis.classificacao_fiscal; INSERT INTO orvex_fis.classificacao_fiscal "
                                  "(id_classificacao_fiscal, codigo_ncm, codigo_classificacao, descricao, "
                                  "codigo_tipo_tributacao) VALUES (1, '0201.30.00', '01', 'Carnes bovinas', 2);"
                                  "UPDATE orvex_ven.produto SET id_classificacao_fiscal = 1"));
        // Without manual orders the editor's show sets the reader as the expedition form: the
        // product has it already, so that only the classification's look-up is under test.
        banco.Exec(QStringLiteral("UPDATE orvex_ven.produto SET forma_expedicao_padrao = 'L'"));
        Janela<TF_Produtos> lista(ListaProdutos());
        // Starts as true so that the test fails if the editor never opens and the callback does
        // not run.
        bool alterado = true;
        QString ncm;
        Abre(*lista.get(), lista->B_Altera, [&](TF_ProdutosDetalhe& e) {
            ncm = e.MainTable->FieldByName(QStringLiteral("CODIGO_NCM")).AsString();
            alterado = RegistroAlterado(e.MainTable);
        });
        // The NCM code shows that the classification really reached the row, so an unchanged
        // record is not merely one where nothing was loaded.
        QCOMPARE(ncm, QString("0201.30.00"));
        QVERIFY(!alterado);
    }

    // Through the editor: leaving an edit with a refused code shows the message and keeps the
    // focus in the edit.
    void recusaPelaJanela_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("tipo");
        QTest::newRow("layout inativo") << "edtTesteiraPadrao" << "5" << "Layout de Etiqueta não encontrado no Sistema!"
                                        << int(app::MsgType::Warning);
        QTest::newRow("almoxarifado inativo") << "edtAlmoxarifado" << "9"
                                              << "Almoxarifado não cadastrado ou inativo no Sistema!"
                                              << int(app::MsgType::Information);
        QTest::newRow("linha desconhecida") << "edtLinha" << "999" << "Linha não localizada!"
                                            << int(app::MsgType::Information);
        QTest::newRow("grupo de rendimento desconhecido") << "DBEdit37" << "XYZ"
                                                          << "Atenção! Família Rendimento Inativa no sistema!"
                                                          << int(app::MsgType::Warning);
    }
    void recusaPelaJanela() {
        QFETCH(QString, edit);
        QFETCH(QString, codigo);
        QFETCH(QString, mensagem);
        QFETCH(int, tipo);
        Janela<TF_Produtos> lista(ListaProdutos());
        QString foco;
        Abre(*lista.get(), lista->B_Altera, [&](TF_ProdutosDetalhe& e) {
            auto* campo = e.findChild<ui::DBEdit*>(edit);
            FocaControle(campo);
            Digita(campo, codigo);
            QTest::keyClick(campo, Qt::Key_Tab);
            // Taken right after the Tab, while the editor is still up; after Abre the focus would
            // be somewhere else.
            foco = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        });
        // Has to come before front(), which must not be called on an empty list. The first message
        // is the one compared, so later ones do not matter.
        QVERIFY(!script.shown.empty());
        QCOMPARE(script.shown.front().text, mensagem);
        QCOMPARE(int(script.shown.front().type), tipo);
        QCOMPARE(foco, edit);
    }

    // The address search without a cold room says so and opens no search.
    void enderecoSemCamara() {
        Janela<TF_Produtos> lista(ListaProdutos());
        bool abriu = false;
        Abre(*lista.get(), lista->B_Altera, [&](TF_ProdutosDetalhe& e) {
            // Only there to notice a search that should not open; cancelling it keeps the test
            // from hanging in a modal window.
            ui::Form::OnNextModal([&](ui::Form& f) {
                abriu = true;
                f.SetModalResult(app::mrCancel);
            });
            Clica(e.Geral().btnEnderecoAlmoxarifado);
            ui::Form::ClearModalHooks();
        });
        QVERIFY(!abriu);
        QCOMPARE(script.LastText(), QString("Atenção! Informe uma Câmara!"));
    }

    // A cold room typed on "Estocagem" is found among the rooms of the material's stock
    // warehouses, and the saved product stores its key.
    void camaraGravada() {
        // The cold room can be typed only with automatic addressing.
        banco.Exec(QStringLiteral("UPDATE orvex_ven.produto SET enderecar_automaticamente = 1"));
        Janela<TF_Produtos> lista(ListaProdutos());
        bool gravou = false;
        QString descricao;
        Abre(*lista.get(), lista->B_Altera, [&](TF_ProdutosDetalhe& e) {
            lista->ValidarTabelasFilhasProduto = false;
            db::Query& q = *e.MainTable;
            // The same 1 serves as code, key and weight alike. These fields are filled for the
            // save and not checked afterwards.
            for (const char* c : {"CODIGO_GRUPO", "CODIGO_IDENTIFICACAO", "CODIGO_MARCA", "PESO_BRUTO", "PESO_LIQUIDO",
                                  "CODIGO_LINHA", "ID_TIPO_CONSERVACAO"})
                q.FieldByName(QLatin1String(c)).SetValue(1);
            q.FieldByName(QStringLiteral("ESPECIE_VOLUME")).SetValue(QStringLiteral("CAIXA"));
            // A well-formed EAN-13: the weighted sum of the first twelve digits is 43, so the
            // check digit is 7.
            q.FieldByName(QStringLiteral("CODIGO_BARRA")).SetValue(QStringLiteral("7890000000017"));
            FocaControle(e.Geral().edtCamara);
            Digita(e.Geral().edtCamara, "7");
            QTest::keyClick(e.Geral().edtCamara, Qt::Key_Tab);
            descricao = q.FieldByName(QStringLiteral("DESCRICAO_CAMARA")).AsString();
            // The outcome is kept in a flag and checked after the editor has closed, where the
            // last message can explain a failed save.
            gravou = app::Guard([&] { e.Grava(); });
        });
        QCOMPARE(descricao, QString("CAMARA 07"));
        QVERIFY2(gravou, qPrintable(script.LastText()));
        // The user typed the room number 7, but the product stores the room's key 1. The query has
        // no condition, so it relies on init leaving 101 as the only product.
        QCOMPARE(banco.Committed("SELECT id_camara FROM orvex_ven.produto"), QString("1"));
    }

    // Through the editor: a new product's code gets its barcode when the code edit is left;
    // a code outside every contract shows the message and keeps the focus on the code.
    void codigoProdutoNaJanela_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("barra");
        // Code 150 belongs to the contract 100 to 499, giving 789123456150. The weighted sum is
        // 87, so the check digit is 3.
        QTest::newRow("no contrato") << "150" << "" << "7891234561503";
        QTest::newRow("fora de todo contrato") << "5000" << "Contrato EAN não encontrado para o código do produto!" << "";
    }
    void codigoProdutoNaJanela() {
        QFETCH(QString, codigo);
        QFETCH(QString, mensagem);
        QFETCH(QString, barra);
        banco.Configuracao(1, 1);
        Janela<TF_Produtos> lista(ListaProdutos());
        QString obtida, foco;
        Abre(*lista.get(), lista->B_Novo, [&](TF_ProdutosDetalhe& e) {
            Digita(e.DBEdit1, codigo);
            QTest::keyClick(e.DBEdit1, Qt::Key_Tab);
            obtida = e.MainTable->FieldByName(QStringLiteral("CODIGO_BARRA")).AsString();
            foco = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        });
        // No message shown is treated as an empty text, so one comparison serves both the accepted
        // and the refused code.
        QCOMPARE(script.shown.empty() ? QString() : script.shown.front().text, mensagem);
        QCOMPARE(obtida, barra);
        // The focus is checked only for the refused code; where it goes after an accepted one is
        // left open.
        if (!mensagem.isEmpty()) QCOMPARE(foco, QString("DBEdit1"));
    }
};

QTEST_MAIN(ProdutosCamposTest)
#include "produtos_campos_tests.moc"
