/*
 * Builds the homologation divergence report and offers it to the rest of the program through an
 * interface. The form's constructor prepares the query and its data source, and printing opens the
 * query, fills the captions and runs the preview. An adapter creates the form for one printing and
 * destroys it afterwards. RegistraDivergenciaHomologacao has to run before callers can reach the
 * adapter through the registered pointer.
 */
#include "banking/engine/U_Rel_DivergenciaHomologacao.h"

#include "banking/DivergenciaHomologacaoInterface.h"
#include "banking/engine/HomologacaoBoleto.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Preview.h"
#include "frame/U_Relatorio_Default.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"

#include <memory>

ORLEX_HANDLERS(TF_Rel_DivergenciaHomologacao, ORLEX_HANDLER(ppR_DivergenciaHomologacaoBeforePrint))

TF_Rel_DivergenciaHomologacao::TF_Rel_DivergenciaHomologacao(TComponent *owner) : TFilter(owner)
{
    orlex::report::RegisterReportClasses();
    // The inner joins drop a divergence whose account, title, company, species, agency or bank row
    // is absent. Rows come out ordered by the changed field's name, not grouped by title.
    Q_DivergenciaHomologacaoBoleto = orlex::frame::NovaConsulta(
        this, QStringLiteral("Q_DivergenciaHomologacaoBoleto"),
        {
            QStringLiteral("SELECT D.SEQUENCIAL_CONTA_CORRENTE, D.SEQUENCIAL_TITULO_RECEBER,"),
            QStringLiteral("       TO_CHAR(D.ID_ESPECIE_COBRANCA) || ' - ' || E.DESCRICAO "
                           "ESPECIE_COBRANCA_DESCRICAO,"),
            QStringLiteral("       '(' || LPAD(TO_CHAR(T.CODIGO_EMPRESA), 2, '0') || ')' || "
                           "EM.RAZAO_SOCIAL RAZAO_SOCIAL,"),
            QStringLiteral("       TO_CHAR(T.CODIGO_BANCO) || ' - ' || B.NOME BANCO_DESCRICAO,"),
            QStringLiteral("       TO_CHAR(A.CODIGO_AGENCIA) || ' - ' || A.NOME "
                           "AGENCIA_DESCRICAO,"),
            QStringLiteral("       TO_CHAR(C.NUMERO_CONTA) || '-' || C.DIGITO || ' - ' || C.NOME "
                           "CONTA_DESCRICAO,"),
            QStringLiteral("       D.CAMPO_ALTERADO, D.VALOR_ANTIGO, D.VALOR_NOVO"),
            QStringLiteral("  FROM ORLEX_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO D"),
            QStringLiteral(" INNER JOIN ORLEX_FIN.CONTA_CORRENTE C ON "
                           "C.SEQUENCIAL_CONTA_CORRENTE = D.SEQUENCIAL_CONTA_CORRENTE"),
            QStringLiteral(" INNER JOIN ORLEX_FIN.TITULO_RECEBER T ON "
                           "T.SEQUENCIAL_TITULO_RECEBER = D.SEQUENCIAL_TITULO_RECEBER"),
            QStringLiteral(" INNER JOIN ORLEX_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = "
                           "T.CODIGO_EMPRESA"),
            QStringLiteral(" INNER JOIN ORLEX_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = "
                           "D.ID_ESPECIE_COBRANCA"),
            QStringLiteral(" INNER JOIN ORLEX_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = "
                           "C.SEQUENCIAL_AGENCIA"),
            QStringLiteral(" INNER JOIN ORLEX_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO"),
            QStringLiteral(" ORDER BY D.CAMPO_ALTERADO"),
        });
    DS_DivergenciaHomologacaoBoleto = new TDataSource(this);
    DS_DivergenciaHomologacaoBoleto->SetName(QStringLiteral("DS_DivergenciaHomologacaoBoleto"));
    DS_DivergenciaHomologacaoBoleto->SetDataSet(Q_DivergenciaHomologacaoBoleto);
}

void TF_Rel_DivergenciaHomologacao::Pr_ImprimeDivergenciaHomologacao()
{
    // Closing first makes Open run the select again, so a second printing from the same form shows
    // the current rows.
    Q_DivergenciaHomologacaoBoleto->Close();
    Q_DivergenciaHomologacaoBoleto->Open();
    ppabl_USUARIO->SetCaption(PegaUsuario());
    ppLbl_TituRelatorio->SetCaption(QStringLiteral("Divergências Homologação Boleto"));
    ppR_DivergenciaHomologacao->SetDeviceType(QStringLiteral("Screen"));
    TF_Preview *preview = TF_Preview::Create(this);
    // The report reads its rows from the open query, so the cleanup waits until Execute has
    // returned or thrown. The preview is released first and the query closed after it.
    TScopeExit fim([&] {
        preview->Release();
        Q_DivergenciaHomologacaoBoleto->Close();
    });
    preview->Execute(ppR_DivergenciaHomologacao);
}

// Fills the issue time and the company logo when the report is about to print. The unnamed flag is
// left untouched, so this handler does not cancel a printing.
void TF_Rel_DivergenciaHomologacao::ppR_DivergenciaHomologacaoBeforePrint(TObject *, bool &)
{
    ppLbl_Emissao->SetCaption(FormatDateTime(QStringLiteral("dd/mm/yyyy h:nn"), Now()));
    orlex::frame::CarregaLogotipo(ppLogoEmpresa);
}

namespace orlex::banking {

namespace {

class TDivergenciaHomologacao : public IDivergenciaHomologacao {
public:
    bool ExisteDivergenciaHomologacao() override
    {
        // The qualified name is needed: inside this class the bare name finds this method, which
        // would call itself without end.
        return orlex::banking::ExisteDivergenciaHomologacao();
    }
    void ImprimeDivergenciaHomologacao(TComponent *dono) override
    {
        // The form is destroyed when the printing ends, also by an exception, instead of staying
        // with its owner dono until that goes away.
        std::unique_ptr<TF_Rel_DivergenciaHomologacao> relatorio(
            TF_Rel_DivergenciaHomologacao::Create(dono));
        relatorio->Pr_ImprimeDivergenciaHomologacao();
    }
};

} // namespace

void RegistraDivergenciaHomologacao()
{
    // Being static, the object outlives this call and the registered pointer stays valid. Calling
    // again stores the same address.
    static TDivergenciaHomologacao divergencia;
    DivergenciaHomologacaoRegistrada() = &divergencia;
}

} // namespace orlex::banking
