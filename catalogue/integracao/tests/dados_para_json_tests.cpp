// The bank-slip column-to-field map and the push's pure pieces: the JSON writer and the log
// vocabulary.
#include <QTest>

#include "catalogue/integracao/UDeDadosParaJSON.h"
#include "catalogue/integracao/Webhooks_API_Conn.h"

// Lets the type travel in a QVariant, which the data columns and QFETCH of nomes rely on. It has
// to stand outside any namespace and after the type's definition.
Q_DECLARE_METATYPE(TJSONTipoCampo)

class DadosParaJsonTest : public QObject {
    Q_OBJECT

private slots:
    // Pins the size of each map, so a field added or dropped by accident fails here. The index 57
    // used in titulo is the last one of the 58 title fields.
    void tamanhos() {
        QCOMPARE(CamposTitulo().Count(), 58);
        QCOMPARE(CamposTipoImpressao().Count(), 1);
        QCOMPARE(CamposCedente().Count(), 11);
        QCOMPARE(CamposConta().Count(), 10);
        QCOMPARE(CamposConvenio().Count(), 15);
    }

    // The title fields: 26 without a column (empty key; a look-up finds the first of them),
    // VALOR the only money field, seven fields that carry the API name as their column.
    void titulo() {
        const TListaDeDadosParaJSON& t = CamposTitulo();
        int semColuna = 0, dinheiro = 0, proprioNome = 0;
        for (int i = 0; i < t.Count(); ++i) {
            const TDeDadosParaJSON& e = t.Item(i);
            // The key of a title field is its data set column, so the fields without a column all
            // share the empty key.
            QCOMPARE(t.Chave(i), e.NomeColunaDataSet);
            QVERIFY(!e.NomeColunaAPI.isEmpty());
            if (e.NomeColunaDataSet.isEmpty()) ++semColuna;
            if (e.TipoDoCampoJSON == TJSONTipoCampo::tpMoney) {
                ++dinheiro;
                QCOMPARE(e.NomeColunaDataSet, QString("VALOR"));
            } else {
                QCOMPARE(e.TipoDoCampoJSON, TJSONTipoCampo::tpString);
            }
            if (e.NomeColunaDataSet == e.NomeColunaAPI) ++proprioNome;
        }
        QCOMPARE(semColuna, 26);
        QCOMPARE(dinheiro, 1);
        QCOMPARE(proprioNome, 7);
        // A null QString compares equal to an empty one, so this asks for the empty key. The
        // result is not the entry at index 0, which is checked below and has a column of its own.
        QCOMPARE(t.Busca(QString())->NomeColunaAPI, QString("TituloCodDesconto"));
        QCOMPARE(t.Busca(QStringLiteral("ENDERECO_NUMERO_PLUGBOLETO"))->NomeColunaAPI, QString("SacadoEnderecoNumero"));
        QCOMPARE(t.Item(0).NomeColunaAPI, QString("TituloLocalPagamento"));
        QCOMPARE(t.Item(57).NomeColunaAPI, QString("TituloTipoCobranca"));
        // An API name is no key by itself: this field exists, as the look-up by the empty key
        // shows, but cannot be found by its name.
        QVERIFY(!t.Busca(QStringLiteral("TituloCodDesconto")));
        const TDeDadosParaJSON* tipo = CamposTipoImpressao().Busca(QStringLiteral("TIPO_IMPRESSAO_PLUGBOLETO"));
        QVERIFY(tipo);
        QCOMPARE(tipo->NomeColunaAPI, QString("TipoImpressao"));
        QCOMPARE(tipo->TipoDoCampoJSON, TJSONTipoCampo::tpInteger);
    }

    // The tables of names: keyed by the API field, with neither a column nor an API name.
    void nomes_data() {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<TJSONTipoCampo>("tipo");
        QTest::newRow("first payee") << "cedente" << "CedenteRazaoSocial" << TJSONTipoCampo::tpString;
        QTest::newRow("last payee") << "cedente" << "CedenteEmail" << TJSONTipoCampo::tpString;
        QTest::newRow("account text") << "conta" << "ContaCodigoEmpresa" << TJSONTipoCampo::tpString;
        QTest::newRow("account flag") << "conta" << "ContaValidacaoAtiva" << TJSONTipoCampo::tpBoolean;
        QTest::newRow("agreement flag") << "convenio" << "ConvenioReiniciarDiariamente" << TJSONTipoCampo::tpBoolean;
        QTest::newRow("agreement integer") << "convenio" << "Conta" << TJSONTipoCampo::tpInteger;
        QTest::newRow("agreement density") << "convenio" << "ConvenioDensidaDeRemessa" << TJSONTipoCampo::tpInteger;
        QTest::newRow("agreement secret") << "convenio" << "ConvenioApiSecret" << TJSONTipoCampo::tpString;
        QTest::newRow("agreement last") << "convenio" << "ConvenioNossoNumeroBanco" << TJSONTipoCampo::tpBoolean;
    }
    void nomes() {
        QFETCH(QString, tabela);
        QFETCH(QString, campo);
        QFETCH(TJSONTipoCampo, tipo);
        // Any table name other than "cedente" and "conta" selects the agreement fields, so a
        // misspelt name in a data row would search there.
        const TListaDeDadosParaJSON& t = tabela == QLatin1String("cedente") ? CamposCedente()
                                         : tabela == QLatin1String("conta") ? CamposConta()
                                                                            : CamposConvenio();
        const TDeDadosParaJSON* e = t.Busca(campo);
        QVERIFY(e);
        QCOMPARE(e->TipoDoCampoJSON, tipo);
        // Here the key is the field's name while both name members stay empty, unlike the title
        // map, where key and column are equal.
        QVERIFY(e->NomeColunaDataSet.isEmpty());
        QVERIFY(e->NomeColunaAPI.isEmpty());
    }

    // The members come out in the order they were added (z, a, m, d), not sorted. A number keeps
    // its text, so "-12.50" does not lose its last zero, while "1,5" is no JSON number and becomes
    // 0. The quote, the backslash and the control characters are escaped, é stays as UTF-8, and
    // AddJson's text goes in unchanged.
    void jsonNaOrdem() {
        TJsonObjeto o;
        o.AddTexto(QStringLiteral("z"), QStringLiteral("a\"b\\c\nd\té\x01"))
            .AddNumero(QStringLiteral("a"), QStringLiteral("-12.50"))
            .AddNumero(QStringLiteral("m"), QStringLiteral("1,5"))
            .AddJson(QStringLiteral("d"), "[{}]");
        QCOMPARE(QString::fromUtf8(o.ToJson()),
                 QString::fromUtf8("{\"z\":\"a\\\"b\\\\c\\nd\\t\xC3\xA9\\u0001\",\"a\":-12.50,\"m\":0,\"d\":[{}]}"));
        // Compares the whole text, so the order of the members and the quoted "404" are part of
        // what is checked.
        QCOMPARE(TConexao::MontaJsonErro(QStringLiteral("URL API não informado.")),
                 QString(R"({"errorCode":"404","status":"Erro","message":"URL API não informado."})"));
    }

    // Takes both sides of each range's edge: 199 and 200, 299 and 300, 414 and 415, 511 and 512. A
    // moved limit therefore changes the expected words of at least one row.
    void situacao_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("ultima");
        QTest::addColumn<int>("resolve");
        const QString cli = QStringLiteral("Integração Pendente (Cliente)"), srv = QStringLiteral("Integração Pendente (Servidor)");
        const QString ok = QStringLiteral("Integração Concluida"), desc = QStringLiteral("ERRO DESCONHECIDO");
        const QString pend = QStringLiteral("Integração com pendências");
        QTest::newRow("199") << 199 << desc << pend << 1;
        QTest::newRow("200") << 200 << ok << "Integração OK" << 0;
        QTest::newRow("299") << 299 << ok << "Integração OK" << 0;
        QTest::newRow("300") << 300 << cli << pend << 1;
        QTest::newRow("414") << 414 << cli << pend << 1;
        QTest::newRow("415") << 415 << desc << pend << 1;
        QTest::newRow("500") << 500 << srv << pend << 1;
        QTest::newRow("511") << 511 << srv << pend << 1;
        QTest::newRow("512") << 512 << desc << pend << 1;
        QTest::newRow("10061") << 10061 << "Conexão Recusada (Servidor não está online)" << "Não Houve Integração" << 1;
    }
    // QTEST reads the expected value from the data column of the given name, so these names have
    // to match the columns added in situacao_data.
    void situacao() {
        QFETCH(int, status);
        const TSituacaoIntegracao s = TConexao::SituacaoDoStatus(status);
        QTEST(s.situacao, "situacao");
        QTEST(s.ultimaMensagem, "ultima");
        QTEST(s.resolve, "resolve");
    }

    // "G" and "N" share the operation "update" but have different log words. "N" is not a listed
    // letter of IdentificadorDaOperacao and so covers its fallback, "PATCH".
    void operacoes() {
        const QList<std::tuple<QString, QString, QString>> casos = {
            {"I", "insert", "INCLUSÃO"}, {"U", "update", "ALTERAÇÃO"}, {"D", "delete", "EXCLUSÃO"},
            {"G", "update", "CONSULTA"}, {"N", "update", "PATCH"},
        };
        // A failing QCOMPARE leaves the function, so the cases after the first failure are not
        // run.
        for (const auto& [letra, operacao, identificador] : casos) {
            QCOMPARE(TConexao::RetornaOperacao(letra), operacao);
            QCOMPARE(TConexao::IdentificadorDaOperacao(letra), identificador);
        }
    }
};

// Supplies main and runs the private slots as tests. The moc include after it is needed because
// the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(DadosParaJsonTest)
#include "dados_para_json_tests.moc"
