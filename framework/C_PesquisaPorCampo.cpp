/*
 * Opens a caller's SQL in a shared modal dialog and narrows it by field, operator and text.
 * AbrePesquisa builds the wrapped statement, opens it, sets up the lists and returns one column of
 * the current row, or a null value on cancel or when there are no rows. Pesquisa runs while the
 * dialog is up and changes just the condition, on the query that AbrePesquisa created.
 */
#include "C_PesquisaPorCampo.h"

#include "app/Application.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"

TF_PesquisaPorCampo::TF_PesquisaPorCampo(QWidget* owner, const QString& name, const QString& nomeItemLocalizar,
                                         const QStringList& operadores)
    : TF_PesquisaBase(owner, name, nomeItemLocalizar) {
    MontaCamposPesquisa(*this, Panel1, operadores);
}

QVariant TF_PesquisaPorCampo::AbrePesquisa(const QString& sql, int resultField, int defaultField, int defaultOperator,
                                           pgStyle style, const QStringList& ocultos, const QString& campoOrdem) {
    NovaConsulta();
    // The dialog is shared: the previous caller's text would stand over rows it does not filter.
    Word_Search->clear();
    Query->SQL.Assign({QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(") X"), pesquisa::MarcaWhere,
                       pesquisa::MarcaOrderBy});
    PreparaColunas(ocultos);
    if (!campoOrdem.trimmed().isEmpty()) {
        // The name is written between quotes, where the database matches case, so the caller's
        // spelling is first turned into the column's own.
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
    // FormShow reads this tag: 1 puts the focus on the search text, and 0 means the search panel
    // is hidden.
    ui::SetTag(this, 0);
    if (palavra) {
        ComboBox1->clear();
        ComboBox1->addItems(NomesColunas());
        // Set while the hidden fields are still listed, so defaultField counts them. With ROWID,
        // NOME and CIDADE, 2 selects NOME, which stays selected when ROWID is removed and it moves
        // to index 0.
        ComboBox1->setCurrentIndex(defaultField - 1);
        ComboBox2->setCurrentIndex(defaultOperator - 1);
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (ocultos.contains(ComboBox1->itemText(i), Qt::CaseInsensitive)) ComboBox1->removeItem(i);
        if (ComboBox1->currentIndex() < 0 && ComboBox1->count() > 0) ComboBox1->setCurrentIndex(0);
        if (ComboBox2->currentIndex() < 0) ComboBox2->setCurrentIndex(0);
        ui::SetTag(this, 1);
    }
    Word_SearchChange();

    // The returned value is read before this runs, so the query can be closed on every way out.
    orvex::ScopeExit fecha([q = Query] { q->Close(); });
    if (ShowModal() != app::mrOk || Query->IsEmpty()) return {};
    return pesquisa::ValorColuna(*Query, resultField);
}

void TF_PesquisaPorCampo::Pesquisa() {
    ui::CursorGuard ampulheta;
    const QString campo = ComboBox1->currentText();
    if (campo.isEmpty()) return;
    const db::Field* f = Query->FindField(campo);
    // Built before the SQL is touched, so a text refused for the field's type leaves the statement
    // as it was.
    const pesquisa::Predicado condicao = pesquisa::CondicaoPesquisa(
        campo, f ? f->DataType() : db::FieldType::String, CaixaEscolhida(), ComboBox2->currentText(), Word_Search->text());
    pesquisa::TrocaCondicao(Query->SQL, {condicao.sql});
    Query->ParamByName(pesquisa::ParametroValor).SetAsString(condicao.valor);
    Query->Open();
}
