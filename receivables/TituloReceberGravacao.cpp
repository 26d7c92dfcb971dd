#include "receivables/TituloReceberGravacao.h"

#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"

namespace orlex::receivables {

namespace {

enum Escrita {
    Sempre,     // insert and update
    SoInsercao, // written when the title is made, never changed afterwards
};

enum Forma {
    Simples, // the value as it is
    Zero,    // 0 for NULL
    Dia,     // the day without its time
    Codigo,  // a one-letter code, typed as such (the insert reads the origin twice)
};

struct ColunaTitulo {
    const char *Nome;
    Escrita Quando;
    Forma Como;
};

// Every column of ORLEX_FIN.TITULO_RECEBER the title's statements write, in the table's order;
// USUARIO_CRIACAO and DATA_CRIACAO are left to the table, the key is written from CHAVE.
const ColunaTitulo Colunas[] = {
    {"CODIGO_EMPRESA", Sempre, Simples},
    {"CODIGO_EMPRESA_LOCAL", Sempre, Simples},
    {"CODIGO_CLIENTE", Sempre, Simples},
    {"CODIGO_REPRESENTANTE", Sempre, Simples},
    {"DATA_BAIXA", Sempre, Simples},
    {"DATA_VENCIMENTO", Sempre, Dia},
    {"VALOR", Sempre, Zero},
    {"MORA_DIARIA", Sempre, Zero},
    {"MULTA", Sempre, Zero},
    {"CODIGO_INDICE", Sempre, Simples},
    {"VALOR_RECEBIDO", Sempre, Zero},
    {"NUMERO_TITULO", Sempre, Simples},
    {"DATA_EMISSAO", Sempre, Dia},
    {"SEQUENCIAL_ESPECIE_TITULO", Sempre, Simples},
    {"ID_ESPECIE_COBRANCA", Sempre, Simples},
    {"CODIGO_EMPRESA_ORIGEM", SoInsercao, Simples},
    {"ORIGEM", Sempre, Codigo},
    {"OBSERVACAO", Sempre, Simples},
    {"JUSTIFICATIVA", Sempre, Simples},
    {"CODIGO_CEDENTE", Sempre, Simples},
    {"CODIGO_CLIENTE_EMITENTE", Sempre, Simples},
    {"CODIGO_REPRESENTANTE_BAIXA", Sempre, Simples},
    {"CODIGO_EMPENHO", Sempre, Simples},
    {"CODIGO_OBJETO_CUSTO", Sempre, Simples},
    {"DATA_VENCIMENTO_ORIGINAL", Sempre, Dia},
    {"DATA_DESCONTO", Sempre, Dia},
    {"DATA_LUCRO_PERDA", Sempre, Dia},
    {"DATA_FECHAMENTO_CAMBIO", Sempre, Simples},
    {"DATA_BAIXA_PERDA", Sempre, Simples},
    {"DATA_REABERTURA", Sempre, Simples},
    {"DATA_COMISSAO", Sempre, Simples},
    {"DATA_APROVACAO", Sempre, Simples},
    {"DATA_INTEGRACAO", Sempre, Simples},
    {"DESCONTO", Sempre, Zero},
    {"ABATIMENTO", Sempre, Zero},
    {"DESPESAS", Sempre, Zero},
    {"ACRESCIMO1", Sempre, Simples},
    {"DESCONTO1", Sempre, Simples},
    {"VALOR_LUCRO_PERDA", Sempre, Zero},
    {"VALOR_FECHAMENTO_CAMBIO", Sempre, Zero},
    {"VALOR_CAMBIO_FATURAMENTO", Sempre, Simples},
    {"COMISSAO", Sempre, Zero},
    {"TERMO_RESPONSABILIDADE", Sempre, Zero},
    {"NUMERO_COBRANCA", Sempre, Zero},
    {"CODIGO_INDICE_LUCRO_PERDA", Sempre, Simples},
    {"CODIGO_BANCO", Sempre, Simples},
    {"SEQUENCIAL_CONTA_CORRENTE", Sempre, Simples},
    {"BANCO_CORRESPONDENTE", Sempre, Simples},
    {"SEQ_CONTA_CORRESPONDENTE", Sempre, Simples},
    {"NUMERO_TITULO_BANCO", Sempre, Simples},
    {"NOSSO_NUMERO_BCOCORRESPONDENTE", Sempre, Simples},
    {"SEQUENCIAL_BORDERO", Sempre, Simples},
    {"RETORNADO_CARTEIRA_COBRANCA", Sempre, Simples},
    {"SEQUENCIAL_COBRANCA", Sempre, Simples},
    {"ID_INTEGRACAO_PLUGBOLETO", Sempre, Simples},
    {"TIPO_REMESSA", Sempre, Simples},
    {"SUPPLIER_CODIGO_AUTORIZACAO", Sempre, Simples},
    {"ID_SITUACAO_COBRANCA", Sempre, Simples},
    {"CODIGO_TIPO_BAIXA", Sempre, Simples},
    {"USUARIO_BAIXA", Sempre, Simples},
    {"USUARIO_REABERTURA", Sempre, Simples},
    {"SITUACAO_APROVACAO", Sempre, Simples},
    {"USUARIO_APROVACAO", Sempre, Simples},
    {"SEQUENCIAL_NOTA_SAIDA", Sempre, Simples},
    {"SEQUENCIAL_ROMANEIO", SoInsercao, Simples},
    {"SEQUENCIAL_TRANSPORTADORA", Sempre, Simples},
    {"SEQUENCIAL_TITULO_ANTERIOR", Sempre, Simples},
    {"SEQUENCIAL_AD", Sempre, Simples},
    {"ID_CONTRATO", SoInsercao, Simples},
    {"NUMERO_RECNO_DATAFLEX", Sempre, Simples},
};

QString Expressao(const ColunaTitulo &c)
{
    const QString bind = QStringLiteral(":") + QLatin1String(c.Nome);
    switch (c.Como) {
    case Zero:
        return QStringLiteral("NVL(") + bind + QStringLiteral(", 0)");
    case Dia:
        // The bind typed as a date, so that no engine takes it for a day count.
        return QStringLiteral("TRUNC(CAST(") + bind + QStringLiteral(" AS DATE))");
    case Codigo:
        return QStringLiteral("CAST(") + bind + QStringLiteral(" AS VARCHAR2(1))");
    default:
        return bind;
    }
}

// Whether the row's only change since it was read is its "Gerar" mark (or nothing).
bool SoMarcaMudou(TDataSet *lista)
{
    for (int i = 0; i < lista->FieldCount(); ++i) {
        TField *campo = lista->Fields(i);
        if (campo->FieldName().compare(QLatin1String("check"), Qt::CaseInsensitive) == 0)
            continue;
        const QVariant novo = campo->AsVariant(), antigo = campo->OldValue();
        if (novo.isNull() != antigo.isNull() || (!novo.isNull() && novo != antigo))
            return false;
    }
    return true;
}

} // namespace

QStringList SqlInsereTitulo()
{
    QStringList sql{QStringLiteral("/*PRG #4049*/"),
                    QStringLiteral("INSERT INTO ORLEX_FIN.TITULO_RECEBER"),
                    QStringLiteral("  (SEQUENCIAL_TITULO_RECEBER,")};
    for (const ColunaTitulo &c : Colunas)
        sql << QStringLiteral("   ") + QLatin1String(c.Nome) + QStringLiteral(",");
    sql << QStringLiteral("   MANUAL)") << QStringLiteral("VALUES") << QStringLiteral("  (:CHAVE,");
    for (const ColunaTitulo &c : Colunas)
        sql << QStringLiteral("   ") + Expressao(c) + QStringLiteral(",");
    // A title entered by hand ("Diversos") is manual; the update never changes it.
    sql << QStringLiteral("   DECODE(CAST(:ORIGEM AS VARCHAR2(1)), 'D', 1, 0))");
    return sql;
}

QStringList SqlAlteraTitulo()
{
    QStringList sql{QStringLiteral("/*PRG #4049*/"),
                    QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET")};
    QStringList itens;
    for (const ColunaTitulo &c : Colunas)
        if (c.Quando == Sempre)
            itens << QStringLiteral("   ") + QLatin1String(c.Nome) + QStringLiteral(" = ") +
                         Expressao(c);
    for (int i = 0; i < itens.size(); ++i)
        sql << itens[i] + (i + 1 < itens.size() ? QStringLiteral(",") : QString());
    sql << QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_CHAVE");
    return sql;
}

QStringList SqlExcluiTitulo()
{
    return {QStringLiteral("/*PRG #4049*/"), QStringLiteral("DELETE FROM ORLEX_FIN.TITULO_RECEBER"),
            QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_CHAVE")};
}

TUpdateSQL *NovaAtualizacaoTitulo(TComponent *owner, TQuery *lista)
{
    auto *u = new TUpdateSQL(owner);
    u->SetName(QStringLiteral("UPD_Titulo_Receber"));
    u->InsertSQL()->SetText(SqlInsereTitulo().join(u'\n'));
    u->ModifySQL()->SetText(SqlAlteraTitulo().join(u'\n'));
    u->DeleteSQL()->SetText(SqlExcluiTitulo().join(u'\n'));
    lista->SetCachedUpdates(true);
    lista->SetUpdateObject(u);
    // The "Gerar" mark lives in the list alone: a row whose only change is its mark is not
    // written (its entry is dropped with the rest when the save clears the cache).
    lista->OnUpdateRecord = [u](TDataSet *d, TUpdateKind kind, TUpdateAction &acao) {
        if (kind != ukModify || !SoMarcaMudou(d)) {
            u->SetDataSet(dynamic_cast<TDBDataSet *>(d));
            u->Apply(kind);
        }
        acao = uaApplied;
    };
    return u;
}

} // namespace orlex::receivables
