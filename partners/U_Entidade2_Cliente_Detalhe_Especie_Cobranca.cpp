/*
 * Edits one collection species row of a customer in place, on the query held by the customer form
 * that owns this window. The code is typed, or picked in a search started by the button or F3, and
 * both ways end in DBEdit3Exit, which fills the row's description and type from the species table.
 * The close question is left to a shared helper.
 */
#include "partners/U_Entidade2_Cliente_Detalhe_Especie_Cobranca.h"

#include "partners/ClienteDetalheCodigo.h"
#include "partners/NovosComponentes.h"
#include "partners/U_Entidade2_Cliente.h"

ORLEX_HANDLERS(TF_Entidade2_Cliente_Detalhe_Especie_Cobranca, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormCloseQuery), ORLEX_HANDLER(b_especieClick),
               ORLEX_HANDLER(DBEdit3Exit), ORLEX_HANDLER(DBEdit3KeyDown))

TF_Entidade2_Cliente_Detalhe_Especie_Cobranca::TF_Entidade2_Cliente_Detalhe_Especie_Cobranca(
    TComponent *owner)
    : TF_DetailGrid2(owner)
{
    dsEspecie = new TDataSource(this);
    dsEspecie->SetName(QStringLiteral("dsEspecie"));
    // With an owner of another class the source is left without a data set.
    if (auto *cliente = dynamic_cast<TF_Entidade2_Cliente *>(owner))
        dsEspecie->SetDataSet(cliente->Q_Especie_Cobranca);
    // The register's transaction stays open: the save is a piece of it.
    FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
}

void TF_Entidade2_Cliente_Detalhe_Especie_Cobranca::FormShow(TObject *Sender)
{
    // Set ahead of the base's FormShow, so that the base finds it already in place.
    FirstTabField = DBEdit3;
    TF_DetailGrid2::FormShow(Sender);
}

void TF_Entidade2_Cliente_Detalhe_Especie_Cobranca::FormCloseQuery(TObject *, bool &CanClose)
{
    orlex::partners::PerguntaGravarDetalhe(*this, CanClose);
}

void TF_Entidade2_Cliente_Detalhe_Especie_Cobranca::DBEdit3KeyDown(TObject *, int &Key, TShiftState)
{
    // The key goes through the button, so disabling the button turns off F3 as well.
    if (Key == VK_F3 && b_especie->Enabled())
        b_especie->Click();
}

void TF_Entidade2_Cliente_Detalhe_Especie_Cobranca::b_especieClick(TObject *)
{
    // A choice made in the search does not pass through the field's exit, so the exit handler is
    // called by hand to refresh the description and type.
    if (orlex::partners::EscolheCodigoDetalhe(
            *this,
            QStringLiteral("SELECT descricao \"Descrição\", id_especie_cobranca "
                           "\"Código\" FROM ORLEX_FIN.ESPECIE_COBRANCA"),
            QStringLiteral("ID_ESPECIE_COBRANCA")))
        DBEdit3Exit(DBEdit3);
}

void TF_Entidade2_Cliente_Detalhe_Especie_Cobranca::DBEdit3Exit(TObject *)
{
    // Leaving the field on a row that is only being browsed neither queries nor writes; the fields
    // take values only in edit or insert.
    if (!MainTable || (MainTable->State() != dsEdit && MainTable->State() != dsInsert))
        return;
    // In the decode, 'CO' gives 'Cobrança' and 'CH' gives 'Cheque-Pré', while an unlisted or null
    // type falls to 'À Vista'.
    const std::unique_ptr<TQuery> especie = orlex::partners::AbreConsulta(
        QStringLiteral("SELECT descricao, decode(tipo, 'CO', 'Cobrança', 'CA', 'Carteira','CH', "
                       "'Cheque-Pré', 'À Vista') TIPO_COBRANCA FROM ORLEX_FIN.ESPECIE_COBRANCA "
                       "WHERE id_especie_cobranca = :id_especie_cobranca"),
        {{QStringLiteral("id_especie_cobranca"),
          MainTable->FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->Value()}});
    // A code that finds no row sets both fields to null, so the texts of the previous code do not
    // stay beside the new one. Fields(0) and Fields(1) follow the order of the select list.
    MainTable->FieldByName(QStringLiteral("DESCRICAO_ESPECIE_COBRANCA"))
        ->SetValue(especie->IsEmpty() ? QVariant() : especie->Fields(0)->Value());
    MainTable->FieldByName(QStringLiteral("TIPO_COBRANCA"))
        ->SetValue(especie->IsEmpty() ? QVariant() : especie->Fields(1)->Value());
}
