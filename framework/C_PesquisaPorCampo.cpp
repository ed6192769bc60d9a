#include "C_PesquisaPorCampo.h"

#include <QHBoxLayout>

#include "app/Application.h"
#include "core/Exceptions.h"

TF_PesquisaPorCampo::TF_PesquisaPorCampo(QWidget* owner, const QString& name, const QString& nomeItemLocalizar,
                                         const QStringList& operadores)
    : TF_PesquisaBase(owner, name, nomeItemLocalizar) {
    ComboBox1 = new ui::ComboBox(Panel1, QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(150);
    ComboBox2 = new ui::ComboBox(Panel1, QStringLiteral("ComboBox2"));
    ComboBox2->addItems(operadores);
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
}

QLayout* TF_PesquisaPorCampo::LinhaCaixa() {
    auto* l = new QHBoxLayout();
    l->addWidget(RadioMaiuscula);
    l->addWidget(RadioMinuscula);
    l->addWidget(RadioIdentico);
    l->addStretch(1);
    return l;
}

pesquisa::Caixa TF_PesquisaPorCampo::CaixaEscolhida() const {
    if (RadioMinuscula->isChecked()) return pesquisa::Caixa::Minusculas;
    if (RadioIdentico->isChecked()) return pesquisa::Caixa::Identico;
    return pesquisa::Caixa::Maiusculas;
}

QVariant TF_PesquisaPorCampo::AbrePesquisa(const QString& sql, int resultField, int defaultField, int defaultOperator,
                                           pgStyle style, const QStringList& ocultos, const QString& campoOrdem) {
    NovaConsulta();
    Query->SQL.Assign({QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(") X"), pesquisa::MarcaWhere,
                       pesquisa::MarcaOrderBy});
    PreparaColunas(ocultos);
    if (!campoOrdem.trimmed().isEmpty()) {
        const QString campo = pesquisa::NomeOriginal(NomesColunas(), *Query, campoOrdem.trimmed());
        Query->SQL.Add(QStringLiteral("ORDER BY ") + pesquisa::EntreAspas(campo));
    }
    Query->Open();
    if (resultField < 1 || resultField > NomesColunas().size())
        throw orvex::Exception(QStringLiteral("A coluna %1 do resultado não existe (a pesquisa tem %2 colunas).")
                                   .arg(resultField)
                                   .arg(NomesColunas().size()));

    const bool palavra = style == pgWordSearch;
    if (botaoPesquisa_) botaoPesquisa_->setVisible(palavra);
    Panel1->setVisible(palavra);
    Pesquisar1->SetEnabled(palavra);
    ui::SetTag(this, 0);
    if (palavra) {
        ComboBox1->clear();
        ComboBox1->addItems(NomesColunas());
        ComboBox1->setCurrentIndex(defaultField - 1);
        ComboBox2->setCurrentIndex(defaultOperator - 1);
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (ocultos.contains(ComboBox1->itemText(i), Qt::CaseInsensitive)) ComboBox1->removeItem(i);
        if (ComboBox1->currentIndex() < 0 && ComboBox1->count() > 0) ComboBox1->setCurrentIndex(0);
        if (ComboBox2->currentIndex() < 0) ComboBox2->setCurrentIndex(0);
        ui::SetTag(this, 1);
    }
    Word_SearchChange();

    struct Fecha {
        db::Query* q;
        ~Fecha() { q->Close(); }
    } fecha{Query};
    if (ShowModal() != app::mrOk || Query->IsEmpty()) return {};
    return pesquisa::ValorColuna(*Query, resultField);
}

void TF_PesquisaPorCampo::Pesquisa() {
    ui::CursorGuard ampulheta;
    const QString campo = ComboBox1->currentText();
    if (campo.isEmpty()) return;
    const db::Field* f = Query->FindField(campo);
    const pesquisa::Predicado condicao = pesquisa::CondicaoPesquisa(
        campo, f ? f->DataType() : db::FieldType::String, CaixaEscolhida(), ComboBox2->currentText(), Word_Search->text());
    pesquisa::TrocaCondicao(Query->SQL, {condicao.sql});
    Query->ParamByName(pesquisa::ParametroValor).SetAsString(condicao.valor);
    Query->Open();
}
