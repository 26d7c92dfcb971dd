/*
 * Asks for a document number, a customer and a company and hands them to the follow-up desk, whose
 * PesquisaTitulos runs the search. Each show reloads the company list, selects the session's
 * company and resets the customer to 0, which stands for all. A customer code is typed or picked
 * through the search dialog, and both ways end in edtClienteExit, which shows the name. The global
 * desk window must exist when OK is pressed.
 */
#include "collection/U_Consulta_Acompanhamento_Operacional_Titulo.h"

#include "collection/U_Consulta_Acompanhamento_Operacional.h"
#include "frame/C_PesquisaGlobal2.h"
#include "frame/U_Funcoes.h"
#include "platform/rtl/ScopeGuard.h"

ORLEX_HANDLERS(TF_Consulta_Acompanhamento_Operacional_Titulo, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(B_OKClick), ORLEX_HANDLER(B_CancelaClick),
               ORLEX_HANDLER(b_ClienteClick), ORLEX_HANDLER(edtClienteExit),
               ORLEX_HANDLER(edtClienteKeyDown))

TF_Consulta_Acompanhamento_Operacional_Titulo::TF_Consulta_Acompanhamento_Operacional_Titulo(
    TComponent *owner)
    : TFilter(owner)
{
    Q_Empresas = new TQuery(this);
    Q_Empresas->SetName(QStringLiteral("Q_Empresas"));
    Q_Empresas->SetDatabaseName(QStringLiteral("Data_Base"));
    // The union adds a row with key 0, "<Todas>", to the companies the user may see.
    // PesquisaTitulos takes that 0 as no company filter. Codes are padded to two digits, so
    // company 3 is listed as "(03) " and its name.
    Q_Empresas->SQL()->SetText(
        QStringLiteral("SELECT X.CODIGO_EMPRESA, X.DESCRICAO FROM (\n"
                       "SELECT E.CODIGO_EMPRESA, '(' || LPAD(E.CODIGO_EMPRESA, 2, '0') || ') ' || "
                       "E.RAZAO_SOCIAL DESCRICAO\n"
                       "  FROM ORLEX_FIS.EMPRESA E\n"
                       " WHERE ORLEX.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1\n"
                       " UNION ALL\n"
                       "SELECT 0 CODIGO_EMPRESA, '<Todas>' DESCRICAO FROM DUAL) X\n"
                       " ORDER BY X.DESCRICAO"));
    DS_Empresas = new TDataSource(this);
    DS_Empresas->SetName(QStringLiteral("DS_Empresas"));
    DS_Empresas->SetDataSet(Q_Empresas);
}

void TF_Consulta_Acompanhamento_Operacional_Titulo::FormShow(TObject *)
{
    Q_Empresas->Close();
    Q_Empresas->Open();
    cbEmpresa->SetKeyValue(PegaEmpresa());
    edtCliente->SetValue(0);
    lbNomeCliente->SetCaption(QStringLiteral("Todos"));
}

void TF_Consulta_Acompanhamento_Operacional_Titulo::edtClienteKeyDown(TObject *, int &Key,
                                                                      TShiftState)
{
    if (Key == VK_F3)
        b_Cliente->Click();
}

void TF_Consulta_Acompanhamento_Operacional_Titulo::b_ClienteClick(TObject *)
{
    const QVariant codigo = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT Codigo_Cliente \"Código\", Razao_Social \"Razão Social\", CGC "
                       "FROM ORLEX_FIN.CLIENTE"),
        1, 2, 1, pgWordSearch);
    // Null means nothing was chosen, and the code and name already there stay.
    if (codigo.isNull())
        return;
    edtCliente->SetValue(codigo.toDouble());
    // Setting the value from code doesn't leave the field, so the exit handler is called directly
    // to bring the name into line.
    edtClienteExit(edtCliente);
}

void TF_Consulta_Acompanhamento_Operacional_Titulo::edtClienteExit(TObject *)
{
    if (edtCliente->AsInteger() == 0) {
        lbNomeCliente->SetCaption(QStringLiteral("Todos"));
        return;
    }
    lbNomeCliente->SetCaption(
        PegaValorCampo(QStringLiteral("ORLEX_FIN.CLIENTE"), QStringLiteral("RAZAO_SOCIAL"),
                       QStringLiteral("CODIGO_CLIENTE"), QString(), edtCliente->AsInteger())
            .toString());
}

void TF_Consulta_Acompanhamento_Operacional_Titulo::B_OKClick(TObject *)
{
    // Whatever happens, the window closes at the end.
    TScopeExit fecha([&] { SetModalResult(mrOk); });
    // A combo without a key counts as company 0, the same as choosing "<Todas>".
    const QVariant empresa = cbEmpresa->KeyValue();
    F_Consulta_Acompanhamento_Operacional->PesquisaTitulos(
        edtDocumento->Text(), edtCliente->AsInteger(), empresa.isNull() ? 0 : empresa.toDouble());
}

void TF_Consulta_Acompanhamento_Operacional_Titulo::B_CancelaClick(TObject *)
{
    Close();
}
