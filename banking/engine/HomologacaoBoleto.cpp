// The boleto homologation key, its storing while in homologation and its comparison once
// homologated.
#include "banking/engine/HomologacaoBoleto.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Funcoes_String.h"
#include "platform/db/DBTables.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/db/Params.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <exception>

namespace orlex::banking {

namespace {

// One homologation as read (THomologacaoBoleto); a check keeps its own, empty at its start.
struct THomologacaoBoleto {
    // Zero doubles as "no row": VerificaHomologacaoBoleto stops on it, so a real homologation must
    // carry a nonzero id.
    double Id_homologacao_boleto = 0;
    // Kept as text because three states matter: empty (null) and "0" both mean still in
    // homologation, and other text means homologated.
    QString Homologado;
    // Scrambled, as the column holds it; ComparaChaveHomologacao unscrambles a copy of its own.
    QString Chave_boleto;
    QString Data_chave_boleto, Usuario_chave_boleto;
    // Tells which layout the key has. Once VerificaHomologacaoBoleto has applied its default it is
    // neither empty nor "0".
    QString Versao_chave_boleto;
    QString Descricao_conta;
    // Not a column of the homologation row: VerificaHomologacaoBoleto copies it from the title
    // after loading, for the history and divergence rows.
    QString Sequencial_titulo_receber;
    QString Id_especie_cobranca, sequencial_conta_corrente;
};

QVariant Numero(const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return QVariant();
    bool ok = false;
    const double valor = texto.trimmed().toDouble(&ok);
    return ok ? QVariant(valor) : QVariant(texto);
}

// Fills the struct from the homologation row of one account and species. With no row it stays at
// its defaults, and the id of 0 tells the caller so. Only the first row of the result is read.
void CarregaHomologacao(THomologacaoBoleto &homologacao, const QString &conta,
                        const QString &especie)
{
    // Cleared before the query, so a reused struct cannot keep the values of an earlier account
    // when no row is found. This also wipes Sequencial_titulo_receber, which the caller therefore
    // sets after loading.
    homologacao = THomologacaoBoleto{};
    auto q = orlex::frame::NovaConsulta({
        QStringLiteral("SELECT ID_HOMOLOGACAO_BOLETO, HOMOLOGADO, CHAVE_BOLETO, "
                       "DATA_CHAVE_BOLETO, USUARIO_CHAVE_BOLETO,"),
        QStringLiteral("       VERSAO_CHAVE_BOLETO, ID_ESPECIE_COBRANCA, "
                       "SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral("  FROM ORLEX_FIN.HOMOLOGACAO_BOLETO"),
        QStringLiteral(" WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA"),
        QStringLiteral("   AND SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"),
    });
    // A blank account or species becomes null here, and an SQL equality with null matches no row,
    // so such a title ends as one without homologation.
    q->ParamByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->SetAsVariant(Numero(especie));
    q->ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->SetAsVariant(Numero(conta));
    q->Open();
    if (q->IsEmpty())
        return;
    auto texto = [&](const char *campo) {
        return q->FieldByName(QString::fromLatin1(campo))->AsString();
    };
    homologacao.Id_homologacao_boleto =
        q->FieldByName(QStringLiteral("ID_HOMOLOGACAO_BOLETO"))->AsFloat();
    homologacao.Homologado = texto("HOMOLOGADO");
    homologacao.Chave_boleto = texto("CHAVE_BOLETO");
    homologacao.Data_chave_boleto = texto("DATA_CHAVE_BOLETO");
    homologacao.Usuario_chave_boleto = texto("USUARIO_CHAVE_BOLETO");
    homologacao.Versao_chave_boleto = texto("VERSAO_CHAVE_BOLETO");
    homologacao.Id_especie_cobranca = texto("ID_ESPECIE_COBRANCA");
    homologacao.sequencial_conta_corrente = texto("SEQUENCIAL_CONTA_CORRENTE");
}

// Stores the key of a title printed during homologation and adds a history row for it. The key
// arrives already scrambled, and empty for a version other than 1. There is no commit between the
// two statements, so a failing INSERT leaves the UPDATE pending in the caller's transaction.
void GravaChaveHomologacao(const THomologacaoBoleto &homologacao, const QString &chave)
{
    // Moment and user are fetched once, so the homologation row and its history row carry the same
    // values.
    const TDateTime agora = PegaDataServidor();
    const QString usuario = PegaUsuario();
    bool numero = false;
    // A version that is not a whole number leaves numero false and is written as 1; "2" is written
    // back as 2.
    const int versao = homologacao.Versao_chave_boleto.trimmed().toInt(&numero);

    // The statement is put together from lines because the HOMOLOGADO assignment belongs in it
    // only for some rows.
    QStringList linhas{QStringLiteral("UPDATE ORLEX_FIN.HOMOLOGACAO_BOLETO"),
                       QStringLiteral("   SET CHAVE_BOLETO = :CHAVE_BOLETO,")};
    // Only a null flag is turned into 0. A row already at "0" needs no change, as
    // VerificaHomologacaoBoleto treats both alike.
    if (homologacao.Homologado.isEmpty())
        linhas << QStringLiteral("       HOMOLOGADO = 0,");
    linhas << QStringLiteral("       DATA_CHAVE_BOLETO = :DATA_CHAVE_BOLETO,")
           << QStringLiteral("       USUARIO_CHAVE_BOLETO = :USUARIO_CHAVE_BOLETO,")
           << QStringLiteral("       VERSAO_CHAVE_BOLETO = :VERSAO_CHAVE_BOLETO")
           << QStringLiteral(" WHERE ID_HOMOLOGACAO_BOLETO = :ID_HOMOLOGACAO_BOLETO");
    auto q = orlex::frame::NovaConsulta(linhas);
    // An empty key is stored as null; a later comparison then finds Chave_boleto empty and takes
    // it as no stored key.
    q->ParamByName(QStringLiteral("CHAVE_BOLETO"))
        ->SetAsVariant(chave.isEmpty() ? QVariant() : QVariant(chave));
    q->ParamByName(QStringLiteral("DATA_CHAVE_BOLETO"))->SetAsDateTime(agora);
    q->ParamByName(QStringLiteral("USUARIO_CHAVE_BOLETO"))->SetAsString(usuario);
    q->ParamByName(QStringLiteral("VERSAO_CHAVE_BOLETO"))->SetAsInteger(numero ? versao : 1);
    q->ParamByName(QStringLiteral("ID_HOMOLOGACAO_BOLETO"))
        ->SetAsFloat(homologacao.Id_homologacao_boleto);
    q->ExecSQL();

    // The id comes from a sequence, so a print in homologation adds a history row even when the
    // key is the same as before.
    auto h = orlex::frame::NovaConsulta({
        QStringLiteral("INSERT INTO ORLEX_FIN.HISTORICO_HOMOLOGACAO (ID_HISTORICO_HOMOLOGACAO, "
                       "SEQUENCIAL_CONTA_CORRENTE,"),
        QStringLiteral("       ID_ESPECIE_COBRANCA, TIPO, SEQUENCIAL_TITULO_RECEBER, USUARIO, "
                       "DATA)"),
        QStringLiteral("VALUES (ORLEX_FIN.SQ_HISTORICO_HOMOLOGACAO.NEXTVAL, "
                       ":SEQUENCIAL_CONTA_CORRENTE,"),
        QStringLiteral("       :ID_ESPECIE_COBRANCA, 'B', :SEQUENCIAL_TITULO_RECEBER, :USUARIO, "
                       ":DATA)"),
    });
    // Account and species are those of the homologation row, so a title with a correspondent
    // account is filed under that account.
    h->ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
        ->SetAsVariant(Numero(homologacao.sequencial_conta_corrente));
    h->ParamByName(QStringLiteral("ID_ESPECIE_COBRANCA"))
        ->SetAsVariant(Numero(homologacao.Id_especie_cobranca));
    h->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
        ->SetAsVariant(Numero(homologacao.Sequencial_titulo_receber));
    h->ParamByName(QStringLiteral("USUARIO"))->SetAsString(usuario);
    h->ParamByName(QStringLiteral("DATA"))->SetAsDateTime(agora);
    h->ExecSQL();
}

// Writes one changed setting as a row, with campo as the label that names it. The account and
// species come from the homologation row and the title number from the title being checked. The
// values arrive unscrambled, so the table holds readable text.
void InsereDivergenciaHomologacao(const THomologacaoBoleto &homologacao, const QString &campo,
                                  const QString &antigo, const QString &novo)
{
    auto q = orlex::frame::NovaConsulta({
        QStringLiteral("INSERT INTO ORLEX_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO "
                       "(SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA,"),
        QStringLiteral("       SEQUENCIAL_TITULO_RECEBER, CAMPO_ALTERADO, VALOR_ANTIGO, "
                       "VALOR_NOVO)"),
        QStringLiteral("VALUES (:SEQUENCIAL_CONTA_CORRENTE, :ID_ESPECIE_COBRANCA, "
                       ":SEQUENCIAL_TITULO_RECEBER,"),
        QStringLiteral("       :CAMPO_ALTERADO, :VALOR_ANTIGO, :VALOR_NOVO)"),
    });
    q->ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
        ->SetAsVariant(Numero(homologacao.sequencial_conta_corrente));
    q->ParamByName(QStringLiteral("ID_ESPECIE_COBRANCA"))
        ->SetAsVariant(Numero(homologacao.Id_especie_cobranca));
    q->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
        ->SetAsVariant(Numero(homologacao.Sequencial_titulo_receber));
    q->ParamByName(QStringLiteral("CAMPO_ALTERADO"))->SetAsString(campo);
    // Blank values go in as null: a setting that was blank and is now "5" gives a null
    // VALOR_ANTIGO and "5" as VALOR_NOVO.
    auto texto = [](const QString &valor) {
        return valor.isEmpty() ? QVariant() : QVariant(valor);
    };
    q->ParamByName(QStringLiteral("VALOR_ANTIGO"))->SetAsVariant(texto(antigo));
    q->ParamByName(QStringLiteral("VALOR_NOVO"))->SetAsVariant(texto(novo));
    q->ExecSQL();
}

// Compares two split keys by position. With equal lengths each differing part gives a row; with
// different lengths the positions no longer line up, so one row with the two counts takes the
// place of the comparison.
void ComparaCamposHomologacao(const THomologacaoBoleto &homologacao, const QStringList &gravadas,
                              const QStringList &atuais)
{
    // For another version the current key is empty, so going on would report a change of count
    // that says nothing about the settings.
    if (homologacao.Versao_chave_boleto != u"1")
        return;
    if (gravadas.size() == atuais.size()) {
        const auto &rotulos = RotulosChaveHomologacao();
        // For example, part 8 stored as "17" and now "18" gives a row labelled "Carteira" with 17
        // and 18. Keys of equal length beyond 58 parts are still compared to their end, the extra
        // parts going in with an empty label.
        for (qsizetype i = 0; i < atuais.size(); ++i)
            if (gravadas[i] != atuais[i])
                InsereDivergenciaHomologacao(
                    homologacao, i < PartesChaveHomologacao ? rotulos[size_t(i)] : QString(),
                    gravadas[i], atuais[i]);
        return;
    }
    // The counts written are one less than the parts, which is the number of separators. A missing
    // stored key against a current one of 58 parts goes in as "-1" and "57".
    InsereDivergenciaHomologacao(
        homologacao, QStringLiteral("ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE"),
        QString::number(gravadas.size() - 1), QString::number(atuais.size() - 1));
    // The box only informs: the row is already written, and the check returns normally once it is
    // closed.
    orlex::ui::ShowMessageBox(
        QStringLiteral(
            "Houve Alteração na quantidade de registro que compõem a chave de homologação!"),
        QStringLiteral(".:: Erro ::."), MB_OK | MB_ICONWARNING);
}

// Unscrambles the stored key and splits both keys into parts; chave must be the plain text, not
// the scrambled form.
void ComparaChaveHomologacao(const THomologacaoBoleto &homologacao, const QString &chave)
{
    QString gravada;
    if (!homologacao.Chave_boleto.isEmpty()) {
        // Only EConvertError is taken as an unreadable key. Other exceptions pass on to the
        // caller.
        try {
            gravada = CriptografaTexto(QStringLiteral("D"), homologacao.Chave_boleto, QString());
        } catch (const EConvertError &) {
            gravada.clear(); // a key that does not read back compares as no key
        }
    }
    // An empty text has no parts: no stored key counts as -1 parts less one.
    QStringList gravadas, atuais;
    // SeparaTexto is skipped for empty text, so the list surely stays at size 0, which the count
    // row relies on.
    if (!gravada.isEmpty())
        SeparaTexto(gravada, QStringLiteral("|"), gravadas);
    if (!chave.isEmpty())
        SeparaTexto(chave, QStringLiteral("|"), atuais);
    ComparaCamposHomologacao(homologacao, gravadas, atuais);
}

} // namespace

// The position in this table is the part's number in the key, and stored keys are compared by
// position. Inserting, removing or reordering a name shifts the later parts against keys already
// stored, and the label table and the indexes in LeTituloHomologacao and MontaChaveHomologacao
// must move with it.
const std::array<const char *, PartesChaveHomologacao> &ColunasChaveHomologacao()
{
    // The number of names must match PartesChaveHomologacao: a shorter list would still compile,
    // leaving null pointers at the end, and LeTituloHomologacao dereferences each entry to test
    // for an empty name.
    static const std::array<const char *, PartesChaveHomologacao> colunas{
        "NUMERO_DOCUMENTO_BOLETO",
        "IMPRESSAO_VENCIMENTO_FAT",
        "COMPLEMENTO_CEDENTE",
        "VALOR_MINIMO_BOLETO",
        "NAO_EMITE_BOLETO_FATURAMENTO",
        "TAXA_ADICIONAL",
        "PERCENTUAL_MORA_DIARIA",
        "LOCAL_PAGAMENTO",
        "CARTEIRA",
        "CARTEIRA_IMPRESSAO",
        "ESPECIE_BOLETO",
        "NOME_CEDENTE",
        "IMPRIME_ENDERECO_CEDENTE",
        "ENDERECO_CEDENTE",
        "IMPRIME_SACADOR_AVALISTA",
        "USO_BANCO_COBRANCA",
        "IMPRIME_DIGITO_VERIFICADOR",
        "NOSSO_NUMERO_REGRA_PADRAO",
        "ACEITE_COBRANCA",
        "CODIGO_CEDENTE_FORMATADO",
        "CODIGO_CEDENTE",
        "DIGITO_CEDENTE",
        "CODIGO_EMPRESA_BANCO",
        "IDENTIFICACAO_EMPRESA_COBRANCA",
        "SEQ_CONTA_CORRENTE_DEFAULT",
        "CONTA_CORRENTE_DEFAULT",
        "DIGITO_CONTA_CORRENTE_DEFAULT",
        "TIPO_CONTA",
        "MULTA",
        "TIPO_IDENTIFICADOR_BOLETO",
        "COBRANCA_REGISTRADA",
        "TIPO_COBRANCA_CARTEIRA",
        "CIP",
        "BOLETO_RESPONSABILIDADE",
        "DIAS_PROTESTO",
        "CODIGO_CONVENIO_PAGAMENTO",
        "LINHA_DIGITAVEL_RECIB_PAGADOR",
        "OPERACAO_DAYCOVAL",
        "CODIGO_CEDENTE_DAYCOVAL",
        "DIGITO_CEDENTE_DAYCOVAL",
        "NOME_BENEFICIARIO",
        "IMPRIME_COMPROVANTE_ENTREGA", // of Q_ParametrosFinanceiro
        "",                            // V_ObservacaoBoleto
        "",                            // V_PostoAgencia
        "SEQ_CONTA_CORRESPONDENTE",
        "BANCO_CORRESPONDENTE",
        "", // parts 46 to 51: V_DadosAgenciaBoleto
        "",
        "",
        "",
        "",
        "",
        "DESCONTO_ABATIMENTO_BOLETO", // of Q_Parametros
        "NOSSO_NUMERO_INI",
        "NOSSO_NUMERO_FIM",
        "PREFIXO_BOLETO",
        "QUANTIDADE_RESTA_MSG",
        "FLAG_MENSAGEM",
    };
    return colunas;
}

// Runs parallel to ColunasChaveHomologacao and also names the parts that have no column, such as
// 42 "Observação" and 46 "Agencia Default". The text goes into CAMPO_ALTERADO, so a new wording
// changes later divergence rows but not how keys compare.
const std::array<QString, PartesChaveHomologacao> &RotulosChaveHomologacao()
{
    static const std::array<QString, PartesChaveHomologacao> rotulos{
        QStringLiteral("Número Documento"),
        QStringLiteral("Impressão Vencimento"),
        QStringLiteral("Complemento Cedente"),
        QStringLiteral("Valor Mínimo Boleto"),
        QStringLiteral("Não Imprimir/Enviar Boleto no Faturamento"),
        QStringLiteral("Taxa Adicional"),
        QStringLiteral("Mora Diária"),
        QStringLiteral("Local Pagamento"),
        QStringLiteral("Carteira"),
        QStringLiteral("Carteira Boleto"),
        QStringLiteral("Espécie Boleto"),
        QStringLiteral("Nome Cedente"),
        QStringLiteral("Imprime Endereço Cedente"),
        QStringLiteral("Endereço Cedente"),
        QStringLiteral("Imprime Sacador Avalista"),
        QStringLiteral("Uso Banco"),
        QStringLiteral("Imprime Dígito Verificador"),
        QStringLiteral("Seguir Regra Padrão para o Nosso Número"),
        QStringLiteral("Aceite"),
        QStringLiteral("Código Cedente Formatado"),
        QStringLiteral("Código Cedente"),
        QStringLiteral("Dígito Cedente"),
        QStringLiteral("Código Empresa Banco"),
        QStringLiteral("Identificação Empresa"),
        QStringLiteral("Sequencial Conta Corrente Default"),
        QStringLiteral("Conta Corrente Default"),
        QStringLiteral("Dígito Conta Corrente Default"),
        QStringLiteral("Tipo Conta"),
        QStringLiteral("Multa"),
        QStringLiteral("Tipo Identificador Boleto"),
        QStringLiteral("Cobrança Registrada"),
        QStringLiteral("Tipo Cobrança"),
        QStringLiteral("CIP"),
        QStringLiteral("Responsabilidade Boleto"),
        QStringLiteral("Dias Protesto"),
        QStringLiteral("Convênio Pagamento"),
        QStringLiteral("Imprime Linha Digitável no Recibo do Pagador"),
        QStringLiteral("Operação DAYCOVAL"),
        QStringLiteral("Código Cedente DAYCOVAL"),
        QStringLiteral("Dígito Cedente DAYCOVAL"),
        QStringLiteral("Nome Beneficiário"),
        QStringLiteral("Imprime Comprovante Entrega"),
        QStringLiteral("Observação"),
        QStringLiteral("Posto Agência"),
        QStringLiteral("Conta Correspondente"),
        QStringLiteral("Banco Correspondente"),
        QStringLiteral("Agencia Default"),
        QStringLiteral("Dígito Agência Default"),
        QStringLiteral("Agência Correspondente"),
        QStringLiteral("Dígito Agência Correspondente"),
        QStringLiteral("Conta Correspondente"),
        QStringLiteral("Dígito Conta Correspondente"),
        QStringLiteral("Desconto Abatimento Boleto"),
        QStringLiteral("Início Faixa"),
        QStringLiteral("Fim Faixa"),
        QStringLiteral("Prefixo/Código Convenio"),
        QStringLiteral("Quantidade para Aviso"),
        QStringLiteral("Exibir Aviso de Término da Faixa"),
    };
    return rotulos;
}

// Copies the values of the current title as text. The datasets must already stand on the rows
// wanted, as nothing is opened or moved here. The title query must not be null; the two parameter
// queries may be. The engine's three fields are set even when there is no title.
TituloHomologacao LeTituloHomologacao(TDataSet *tituloQuery, TDataSet *parametrosFinanceiro,
                                      TDataSet *parametros, const QString &observacaoBoleto,
                                      const QString &postoAgencia,
                                      const QString &dadosAgenciaBoleto)
{
    TituloHomologacao titulo;
    titulo.ObservacaoBoleto = observacaoBoleto;
    titulo.PostoAgencia = postoAgencia;
    titulo.DadosAgenciaBoleto = dadosAgenciaBoleto;
    // Active is tested first, so IsEmpty is asked only of an open query.
    titulo.TemTitulo = tituloQuery->Active() && !tituloQuery->IsEmpty();
    if (!titulo.TemTitulo)
        return titulo;
    auto texto = [](TDataSet *dataSet, const char *coluna) {
        return dataSet->FieldByName(QString::fromLatin1(coluna))->AsString();
    };
    titulo.SequencialTituloReceber = texto(tituloQuery, "SEQUENCIAL_TITULO_RECEBER");
    titulo.SeqContaCorrenteDefault = texto(tituloQuery, "SEQ_CONTA_CORRENTE_DEFAULT");
    titulo.SeqContaCorrespondente = texto(tituloQuery, "SEQ_CONTA_CORRESPONDENTE");
    titulo.IdEspecieCobranca = texto(tituloQuery, "ID_ESPECIE_COBRANCA");
    const auto &colunas = ColunasChaveHomologacao();
    for (size_t i = 0; i < colunas.size(); ++i) {
        // These parts stay empty in Partes; MontaChaveHomologacao takes them from the engine's
        // fields.
        if (!*colunas[i])
            continue;
        // Two parts live outside the title query: index 41 reads IMPRIME_COMPROVANTE_ENTREGA from
        // parametrosFinanceiro and index 52 reads DESCONTO_ABATIMENTO_BOLETO from parametros.
        // Index 8, for instance, reads CARTEIRA from the title.
        TDataSet *origem = i == 41 ? parametrosFinanceiro : i == 52 ? parametros : tituloQuery;
        // A null, closed or empty source leaves the part blank, so the key keeps its length and
        // the other parts keep their positions.
        if (origem && origem->Active() && !origem->IsEmpty())
            titulo.Partes[i] = texto(origem, colunas[i]);
    }
    return titulo;
}

// Joins 53 values with 52 separators. Blank values keep their place, so the key is never empty,
// even for a title with no settings filled in.
QString MontaChaveHomologacao(const TituloHomologacao &titulo)
{
    QStringList partes;
    for (int i = 0; i <= 41; ++i)
        partes << titulo.Partes[size_t(i)];
    // These are parts 42 to 51. DadosAgenciaBoleto brings five separators of its own and so counts
    // as six parts; without them the key would split into 53 parts and compare with a 58-part key
    // as a change of count.
    partes << titulo.ObservacaoBoleto << titulo.PostoAgencia << titulo.Partes[44]
           << titulo.Partes[45] << titulo.DadosAgenciaBoleto;
    for (int i = 52; i < PartesChaveHomologacao; ++i)
        partes << titulo.Partes[size_t(i)];
    return partes.join(u'|');
}

// There is no WHERE clause, so the rows left by an earlier title go too, whatever their account.
void LimpaDivergenciaHomologacao()
{
    auto q = orlex::frame::NovaConsulta(
        {QStringLiteral("delete orlex_fin.divergencia_homologacao_boleto ")});
    q->ExecSQL();
}

bool ExisteDivergenciaHomologacao()
{
    auto q = orlex::frame::NovaConsulta(
        {QStringLiteral("select count(1)qtde"),
         QStringLiteral("  from orlex_fin.divergencia_homologacao_boleto")});
    q->Open();
    // COUNT gives one row even for an empty table, so the field can be read without testing
    // IsEmpty.
    return q->FieldByName(QStringLiteral("qtde"))->AsInteger() > 0;
}

// Loads the homologation, builds the title's key and then either stores it scrambled or hands it
// over in plain text for comparison. A titulo without a row returns before the divergence table is
// touched.
void VerificaHomologacaoBoleto(const TituloHomologacao &titulo)
{
    if (!titulo.TemTitulo)
        return;
    // Emptied before the lookup, so a title that turns out to have no homologation does not leave
    // an earlier title's rows for ExisteDivergenciaHomologacao to find.
    LimpaDivergenciaHomologacao();
    // With correspondent account 7 and default account 3 the lookup uses 7; with no correspondent
    // account it uses 3.
    const QString conta = titulo.SeqContaCorrespondente.isEmpty() ? titulo.SeqContaCorrenteDefault
                                                                  : titulo.SeqContaCorrespondente;
    THomologacaoBoleto homologacao;
    CarregaHomologacao(homologacao, conta, titulo.IdEspecieCobranca);
    if (homologacao.Id_homologacao_boleto == 0)
        return;
    // Set only now because CarregaHomologacao resets the whole struct.
    homologacao.Sequencial_titulo_receber = titulo.SequencialTituloReceber;
    // Null and "0" count as version 1. This must be settled before the key is built, and during
    // homologation it is also what gets written back.
    if (homologacao.Versao_chave_boleto.isEmpty() || homologacao.Versao_chave_boleto == u"0")
        homologacao.Versao_chave_boleto = QStringLiteral("1");
    // Only version 1 has a layout. Another version gives an empty key, which is stored as null
    // during homologation and is not compared afterwards.
    const QString chave =
        homologacao.Versao_chave_boleto == u"1" ? MontaChaveHomologacao(titulo) : QString();
    const QString cifrada =
        chave.isEmpty() ? QString() : CriptografaTexto(QStringLiteral("E"), chave, QString());
    // Each title printed in this state replaces the stored key, so the last one before
    // homologation gives the key that later titles are compared with.
    if (homologacao.Homologado.isEmpty() || homologacao.Homologado == u"0") {
        GravaChaveHomologacao(homologacao, cifrada);
        orlex::ui::ShowMessageBox(QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!"),
                                  QStringLiteral(".:: Advertência ::."), MB_OK | MB_ICONWARNING);
    } else {
        // The plain key is passed, because the comparison works on its separate parts.
        ComparaChaveHomologacao(homologacao, chave);
    }
}

} // namespace orlex::banking
