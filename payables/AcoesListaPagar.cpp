/*
 * Supplies the payable list with its receipt, print and cheque-request actions as lambdas gathered
 * in one structure and registered together. The lambdas capture nothing: the list arrives as an
 * argument, and its selection, check boxes and company are read at the moment the action runs.
 */
#include "payables/AcoesListaPagar.h"

#include "payables/ImpressaoTituloPagar.h"
#include "payables/TituloPagarInterface.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_DataPagamento.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

#include <memory>

namespace orlex::payables {

namespace {

// The list's selection as the receipts read it: its rows, the selected keys and the current
// row.
TSelecaoTitulosPagar SelecaoDaListaPagar(TF_Titulo_Pagar &lista)
{
    TSelecaoTitulosPagar s;
    TDataSet *q = lista.Q_TituloPagar;
    // A missing query, a closed one and one without rows all count as empty. The order matters, as
    // the pointer is tested before it is used; the current-row fields are then left unset.
    s.ListaVazia = !q || !q->Active() || q->IsEmpty();
    s.Selecionados = lista.ChavesSelecionadas();
    if (!s.ListaVazia) {
        s.Atual = q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsFloat();
        s.AtualSelecionado = s.Selecionados.contains(s.Atual);
        s.EmpresaAtual = q->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat();
        s.NumeroAtual = q->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString();
    }
    // FocaGrade keeps a plain pointer, so it may be called only while the list window exists.
    TF_Titulo_Pagar *janela = &lista;
    s.FocaGrade = [janela] { janela->DBGrid1->SetFocus(); };
    return s;
}

} // namespace

void RegistraAcoesListaPagar()
{
    TAcoesTituloPagar acoes;
    acoes.Recibo = [](TF_Titulo_Pagar &lista) {
        // The unique_ptr frees the prompt even when printing raises.
        std::unique_ptr<TF_Titulo_Pagar_DataPagamento> prompt(
            TF_Titulo_Pagar_DataPagamento::Create(&lista));
        prompt->ImprimeRecibos(SelecaoDaListaPagar(lista));
    };
    acoes.Imprime = [](TF_Titulo_Pagar &lista) {
        TCaixasListaPagar caixas;
        caixas.Abertos = lista.CheckBox1->Checked();
        caixas.Liquidados = lista.CheckBox2->Checked();
        caixas.Vencidos = lista.CheckBox3->Checked();
        caixas.PagFor = lista.CheckBox4->Checked();
        ImprimeListaTitulosPagar(lista.Q_TituloPagar, caixas, lista.Combo_Empresa->Text());
    };
    acoes.SolicitacaoCheque = [](TF_Titulo_Pagar &lista) {
        SolicitaChequeTitulosPagar(lista.ChavesSelecionadas());
    };
    RegistraAcoesTituloPagar(std::move(acoes));
}

} // namespace orlex::payables
