// The follow-up desk's road to the customer history: the history list is borrowed unseen,
// pointed at the current row's customer with the desk's own text, and its "&Histórico" shows
// the detail; the list is released before the handler ends, also when it fails.
#include "collection/U_Consulta_Acompanhamento_Operacional.h"
#include "collection/U_Historico_Cliente.h"
#include "platform/db/DBTypes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"

#include <exception>
#include <memory>

namespace {

void ParametroHistorico(TQuery *q, const char *nome, const QVariant &valor, TFieldType tipo)
{
    TParam *p = q->ParamByName(QLatin1String(nome));
    p->SetDataType(tipo);
    p->SetValue(valor);
}

} // namespace

void TF_Consulta_Acompanhamento_Operacional::btnHistoricoClick(TObject *)
{
    TDataSet *ds = Q_Acompanhamento_Operacional;
    if (!btnHistorico->Enabled() || !ds->Active() || ds->IsEmpty())
        return;
    const QVariant cliente = ds->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value();
    std::unique_ptr<TF_Historico_Cliente> lista(TF_Historico_Cliente::Create(this));
    TQuery *q = lista->Q_Cliente;
    q->Close();
    q->SQL()->Clear();
    if (!lista->Q_PermissaoUsuario->Active())
        lista->Q_PermissaoUsuario->Open();
    TField *regioes = lista->Q_PermissaoUsuario->FindField(QStringLiteral("VISUALIZAR_REGIOES"));
    const bool todas = !lista->Q_PermissaoUsuario->IsEmpty() && regioes && !regioes->IsNull() &&
                       regioes->AsFloat() == 1;
    q->SQL()->SetText(
        (todas ? Q_Historico_Cliente_Todos : Q_Historico_Cliente_Permissao)->SQL()->Text());
    for (const char *nome : {"DIA_FINAL", "DIA_INICIAL", "DIAS_ATRASO", "REGIAO_VENDA",
                             "REPRESENTANTE", "TIPO_MOTIVO"})
        ParametroHistorico(q, nome, 0, ftFloat);
    ParametroHistorico(q, "TIPO_BLOQUEIO", QStringLiteral("T"), ftString);
    ParametroHistorico(q, "CHAVE", cliente, ftFloat);
    try {
        q->Open();
    } catch (const EAbort &) {
        throw;
    } catch (const Exception &e) {
        throw Exception(QStringLiteral("Erro ao abrir F_Historico_Cliente.Q_Cliente. Erro: ") +
                        e.Message());
    } catch (const std::exception &e) {
        throw Exception(QStringLiteral("Erro ao abrir F_Historico_Cliente.Q_Cliente. Erro: ") +
                        QString::fromUtf8(e.what()));
    }
    lista->B_Novo->Click();
}
