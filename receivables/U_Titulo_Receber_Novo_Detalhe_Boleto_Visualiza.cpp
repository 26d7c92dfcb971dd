/*
 * Fills a read-only view of one receivable title when the form is shown. One query, keyed by
 * SequencialTitulo, joins the title to the names behind its codes; small lambdas turn the columns
 * into text, and a table of label names and texts writes the captions. SequencialTitulo must
 * therefore be set before the form is shown. When the title is not found the captions stay as they
 * were. The labels are found by name at run time, so the names in the table and in the layout must
 * change together.
 */
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza.h"

#include "frame/Consultas.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"

TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza *F_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza =
    nullptr;

ORLEX_HANDLERS(TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza, ORLEX_HANDLER(FormShow))

// Each value as "code - name", amounts with two decimals (the daily interest with four),
// dates as the day, the first 250 characters of the remark.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza::FormShow(TObject *)
{
    // The name tables are joined with LEFT JOIN so that a title with an empty or unknown code
    // still gives its row. Oracle reads NULL in a concatenation as an empty text, so a title
    // without a bank yields just " - " for BANCO_TEXTO, which the codigo lambda below turns into a
    // blank.
    auto q = orlex::frame::NovaConsulta({
        QStringLiteral("SELECT T.SEQUENCIAL_TITULO_RECEBER,"),
        QStringLiteral("       T.CODIGO_EMPRESA_LOCAL || ' - ' || EL.RAZAO_SOCIAL LOCAL_TEXTO,"),
        QStringLiteral("       T.CODIGO_EMPRESA || ' - ' || E.RAZAO_SOCIAL EMPRESA_TEXTO,"),
        QStringLiteral("       ET.CODIGO_ESPECIE || ' - ' || ET.DESCRICAO ESPECIE_TEXTO,"),
        QStringLiteral("       T.NUMERO_TITULO,"),
        QStringLiteral("       T.CODIGO_CLIENTE || ' - ' || C.RAZAO_SOCIAL CLIENTE_TEXTO,"),
        QStringLiteral("       T.CODIGO_CLIENTE_EMITENTE || ' - ' || CE.RAZAO_SOCIAL EMITENTE_TEXTO,"),
        QStringLiteral("       T.CODIGO_REPRESENTANTE || ' - ' || R.RAZAO_SOCIAL AGENTE_TEXTO,"),
        QStringLiteral("       T.CODIGO_EMPENHO || ' - ' || EM.DESCRICAO EMPENHO_TEXTO,"),
        QStringLiteral("       T.ID_ESPECIE_COBRANCA || ' - ' || EC.DESCRICAO COBRANCA_TEXTO,"),
        QStringLiteral("       T.CODIGO_BANCO || ' - ' || B.NOME BANCO_TEXTO,"),
        QStringLiteral("       CC.NUMERO_CONTA || ' - ' || CC.NOME CONTA_TEXTO,"),
        QStringLiteral("       T.DATA_EMISSAO, T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO,"),
        QStringLiteral("       T.CODIGO_INDICE || ' - ' || I.DESCRICAO INDICE_TEXTO,"),
        QStringLiteral("       T.VALOR, T.MULTA, T.MORA_DIARIA, T.DESCONTO, T.ABATIMENTO,"),
        QStringLiteral("       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO("
                       "T.SEQUENCIAL_TITULO_RECEBER) VALOR_ATUALIZADO,"),
        QStringLiteral("       T.NUMERO_TITULO_BANCO, SUBSTR(T.OBSERVACAO, 1, 250) OBSERVACAO"),
        QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER T"),
        QStringLiteral("  LEFT JOIN ORLEX_FIS.EMPRESA EL ON EL.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL"),
        QStringLiteral("  LEFT JOIN ORLEX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.ESPECIE_TITULO ET"
                       "    ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.CLIENTE CE ON CE.CODIGO_CLIENTE = T.CODIGO_CLIENTE_EMITENTE"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE"),
        QStringLiteral("  LEFT JOIN ORLEX_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = T.CODIGO_EMPENHO"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.ESPECIE_COBRANCA EC"
                       "    ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.CONTA_CORRENTE CC"
                       "    ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE"),
        QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO")});
    q->ParamByName(QStringLiteral("TITULO"))->SetAsFloat(SequencialTitulo);
    q->Open();
    if (q->IsEmpty())
        return;
    // The trim matters beyond tidiness: it reduces the " - " of an empty code and name to "-", the
    // exact text that codigo tests for.
    auto texto = [&](const char *campo) {
        return q->FieldByName(QLatin1String(campo))->AsString().trimmed();
    };
    // A null date gives an empty caption; without the test, whatever number the null field reads
    // as would be formatted as if it were a real day.
    auto dia = [&](const char *campo) {
        TField *f = q->FieldByName(QLatin1String(campo));
        return f->IsNull() ? QString() : FormatDateTime(QStringLiteral("dd/mm/yyyy"), f->AsFloat());
    };
    // The default format groups thousands and shows two decimals, so 1234.5 appears with a
    // thousands separator and as 1234 and 50 hundredths. MORA_DIARIA passes its own format below,
    // because a small daily amount would lose its digits at two decimals.
    auto valor = [&](const char *campo, const char *formato = ",0.00") {
        return FormatFloat(QLatin1String(formato), q->FieldByName(QLatin1String(campo))->AsFloat());
    };
    // Blanks only a text that is nothing but the separator. A code whose name was not found, such
    // as "12 - ", is trimmed to "12 -" and stays visible, so the code is not lost.
    auto codigo = [](const QString &t) { return t == u"-" ? QString() : t; };
    const std::pair<const char *, QString> linhas[] = {
        {"lblChave", texto("SEQUENCIAL_TITULO_RECEBER")},
        {"lblLocal", codigo(texto("LOCAL_TEXTO"))},
        {"lblEmpresa", codigo(texto("EMPRESA_TEXTO"))},
        {"lblEspecie", codigo(texto("ESPECIE_TEXTO"))},
        {"lblNumero", texto("NUMERO_TITULO")},
        {"lblCliente", codigo(texto("CLIENTE_TEXTO"))},
        {"lblEmitente", codigo(texto("EMITENTE_TEXTO"))},
        {"lblAgente", codigo(texto("AGENTE_TEXTO"))},
        {"lblEmpenho", codigo(texto("EMPENHO_TEXTO"))},
        {"lblEspecieCobranca", codigo(texto("COBRANCA_TEXTO"))},
        {"lblBanco", codigo(texto("BANCO_TEXTO"))},
        {"lblContaCorrente", codigo(texto("CONTA_TEXTO"))},
        {"lblEmissao", dia("DATA_EMISSAO")},
        {"lblVencimentoOriginal", dia("DATA_VENCIMENTO_ORIGINAL")},
        {"lblVencimento", dia("DATA_VENCIMENTO")},
        {"lblMoeda", codigo(texto("INDICE_TEXTO"))},
        {"lblValor", valor("VALOR")},
        {"lblMulta", valor("MULTA")},
        {"lblMoraDiaria", valor("MORA_DIARIA", ",0.0000")},
        {"lblDesconto", valor("DESCONTO")},
        {"lblAbatimento", valor("ABATIMENTO")},
        {"lblValorAtualizado", valor("VALOR_ATUALIZADO")},
        {"lblNumeroTituloBanco", texto("NUMERO_TITULO_BANCO")},
        {"lblObservacao", texto("OBSERVACAO")},
    };
    // A label that is not on the form, or a component of that name that is not a TLabel, gives a
    // null cast and is passed over. A renamed label thus raises no error; its value just no longer
    // appears.
    for (const auto &[nome, conteudo] : linhas)
        if (auto *l = dynamic_cast<TLabel *>(FindComponent(QLatin1String(nome))))
            l->SetCaption(conteudo);
}
