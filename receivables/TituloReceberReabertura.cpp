/*
 * Reads the title under the list's cursor again from the database by its key and uses that record
 * to fill a row appended to the list. The order matters: what is needed from the list is taken
 * before the append moves the cursor, and the row is filled after it, so the copied values win
 * over the new-row defaults.
 */
#include "receivables/TituloReceberReabertura.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace orlex::receivables {

namespace {

// The columns copied from the old title, as they are.
const char *const Copiadas[] = {
    "CODIGO_CLIENTE",
    "CODIGO_EMPENHO",
    "DATA_VENCIMENTO",
    "DATA_VENCIMENTO_ORIGINAL",
    "VALOR",
    "MULTA",
    "MORA_DIARIA",
    "DESCONTO",
    "ABATIMENTO",
    "DESPESAS",
    "NUMERO_TITULO_BANCO",
    "CODIGO_EMPRESA_ORIGEM",
    "CODIGO_REPRESENTANTE",
    "COMISSAO",
    "TERMO_RESPONSABILIDADE",
    "SEQUENCIAL_ESPECIE_TITULO",
};

} // namespace

bool ReabreTitulo(TDataSet *lista)
{
    if (!lista->Active() || lista->IsEmpty())
        return false;
    // Once Append runs, FieldByName reads the new row, so the old key and species must be held
    // here.
    const QVariant chave = lista->FieldByName(QStringLiteral("CHAVE"))->AsVariant();
    const QVariant codigoEspecie =
        lista->FieldByName(QStringLiteral("CODIGO_ESPECIE"))->AsVariant();
    const QVariant descricaoEspecie =
        lista->FieldByName(QStringLiteral("DESCRICAO_ESPECIE_TITULO"))->AsVariant();
    const int usuario = PegaCodigoUsuario();
    auto antigo = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT /*PRG #4049*/ NUMERO_TITULO, CODIGO_CLIENTE, CODIGO_EMPENHO,"),
         QStringLiteral(
             "       DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, MULTA, MORA_DIARIA,"),
         QStringLiteral(
             "       DESCONTO, DATA_DESCONTO, ABATIMENTO, DESPESAS, NUMERO_TITULO_BANCO,"),
         QStringLiteral("       CODIGO_EMPRESA_ORIGEM, CODIGO_REPRESENTANTE, COMISSAO,"),
         QStringLiteral("       TERMO_RESPONSABILIDADE, SEQUENCIAL_ESPECIE_TITULO"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER"),
         QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE")});
    antigo->ParamByName(QStringLiteral("CHAVE"))->SetValue(chave);
    antigo->Open();
    // Checked before Append, so a title since deleted leaves no half-filled row behind.
    if (antigo->IsEmpty())
        return false;

    lista->Append();
    const auto campo = [lista](const char *nome) {
        return lista->FieldByName(QString::fromLatin1(nome));
    };
    // The suffix is added without looking for an earlier one: "123" gives "123-1", and reopening
    // that gives "123-1-1".
    campo("NUMERO_TITULO")
        ->SetAsString(antigo->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString() +
                      QStringLiteral("-1"));
    // Nulls are copied too, so an empty bank number replaces the "." that AfterInsert puts there.
    for (const char *nome : Copiadas)
        campo(nome)->SetAsVariant(antigo->FieldByName(QString::fromLatin1(nome))->AsVariant());
    // BeforePost derives SEQUENCIAL_ESPECIE_TITULO from this code, so leaving the default species
    // here would override the copied key on saving.
    campo("CODIGO_ESPECIE")->SetAsVariant(codigoEspecie);
    campo("DESCRICAO_ESPECIE_TITULO")->SetAsVariant(descricaoEspecie);
    TField *desconto = antigo->FieldByName(QStringLiteral("DATA_DESCONTO"));
    if (!desconto->IsNull())
        campo("DATA_DESCONTO")->SetAsVariant(desconto->AsVariant());
    campo("SEQUENCIAL_TITULO_ANTERIOR")->SetAsVariant(chave);
    campo("DATA_REABERTURA")->SetAsDateTime(Date());
    campo("DATA_EMISSAO")->SetAsDateTime(Date());
    // With origin "D", BeforePost marks the inserted title as manual.
    campo("ORIGEM")->SetAsString(QStringLiteral("D"));
    campo("USUARIO_REABERTURA")->SetAsString(QString::number(usuario));
    campo("CODIGO_EMPRESA")->SetAsVariant(PegaEmpresa());
    return true;
}

} // namespace orlex::receivables
