/*
 * Gathers helper routines used across the application: database lookups and writes, enabling of
 * controls, check-box preferences, checks of state registrations and e-mails, text and SQL
 * editing, file opening, PDF merging and spreadsheet export. The database routines build their
 * query through NovaConsulta, bind values as parameters and pass names received from callers
 * through Nome before placing them in the text. The registration check strips the input, lets
 * RegraEstado choose the state's rule and then asks the Inscricao object whether a read failed.
 * File opening and file choosing go through replaceable handlers kept in function-local statics.
 */
#include "frame/U_Funcoes.h"

#include "frame/Consultas.h"
#include "frame/PdfMerge.h"

#include "platform/report/ReportOutput.h"
#include "platform/report/Spreadsheet.h"

#include "frame/U_Funcoes_String.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScopeGuards.h"
#include "platform/ui/StdCtrls.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QUrl>
#include <cerrno>
#include <cmath>
#include <dlfcn.h>
#include <initializer_list>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// ---- Database ------------------------------------------------------------------------------

using orlex::frame::NovaConsulta;

namespace {

const QString BaseDados = QStringLiteral("Data_Base");

// Raises unless the caller's name is one that may be placed in the statement.
const QString &Nome(const QString &nome, bool aceitaApelido = false)
{
    // Returning the name itself lets callers check it in the middle of building a statement.
    if (!orlex::frame::NomeSqlValido(nome, aceitaApelido))
        throw EDatabaseError(QStringLiteral("Nome inválido para a consulta: \"%1\"").arg(nome));
    return nome;
}

QString ListaCampos(const QString &campos)
{
    // Each name between commas is checked alone, so "NOME, CODIGO" passes, while "NOME,,CODIGO"
    // raises because of the empty name in the middle.
    QStringList nomes;
    for (const QString &campo : campos.split(u','))
        nomes << Nome(campo.trimmed());
    return nomes.join(QStringLiteral(", "));
}

QStringList ConsultaPorChave(const QString &tabela, const QString &campos,
                             const QString &campoChave, const QString &condicao)
{
    // The table may carry an alias ("ORLEX.T X"), the key column may not. The callers bind the key
    // to the parameter named "1".
    QStringList linhas{QStringLiteral("SELECT ") + campos + QStringLiteral(" FROM ") +
                       Nome(tabela.trimmed(), true) + QStringLiteral(" WHERE ") +
                       Nome(campoChave.trimmed()) + QStringLiteral(" = :1")};
    // The parentheses keep an OR in the condition from escaping the key test: "A = 1 OR B = 2"
    // becomes AND (A = 1 OR B = 2).
    if (!condicao.isEmpty())
        linhas << QStringLiteral("AND (") + condicao + u')';
    return linhas;
}

// The key as text, as the suite compares a code with its column: numbers without a thousands
// sign and with a decimal point (as the database reads them), dates with their own type.
QVariant ChaveComoTexto(const QVariant &valor)
{
    if (VarIsNull(valor) || orlex::db::VariantIsDateTime(valor))
        return valor;
    if (VarIsNumeric(valor)) {
        const double numero = valor.toDouble();
        // Whole numbers below 1e15 fit a 64-bit integer exactly and are written without exponent
        // or decimals: 1250.0 gives "1250". Others get 17 significant digits, enough to read the
        // same double back, so 1.5 gives "1.5" but 0.1 gives "0.10000000000000001".
        if (numero == std::floor(numero) && std::fabs(numero) < 1e15)
            return QString::number(qint64(numero));
        return QString::number(numero, 'g', 17);
    }
    return valor.toString();
}

QString MaiusculasAscii(QString texto)
{
    // Letters outside a-z keep their case: "São" becomes "SãO".
    for (QChar &c : texto)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return texto;
}

} // namespace

QVariant PegaValorCampo(const QString &tabela, const QString &campo, const QString &campoChave,
                        const QString &condicao, const QVariant &valorChave)
{
    auto query =
        NovaConsulta(ConsultaPorChave(tabela, Nome(campo.trimmed()), campoChave, condicao));
    query->ParamByName(QStringLiteral("1"))->SetValue(ChaveComoTexto(valorChave));
    query->Open();
    // Null() stands for "no row". There is no ORDER BY, so when several rows match, the database
    // decides which one supplies the value.
    return query->IsEmpty() ? Null() : query->Fields(0)->AsVariant();
}

std::unique_ptr<TParams> PegaValoresCampos(const QString &tabela, const QString &campos,
                                           const QString &campoChave, const QString &condicao,
                                           const QVariant &valorChave)
{
    auto query = NovaConsulta(ConsultaPorChave(tabela, ListaCampos(campos), campoChave, condicao));
    // Here the key is bound with its own type, unlike PegaValorCampo, which sends numbers as text.
    query->ParamByName(QStringLiteral("1"))->SetValue(valorChave);
    query->Open();
    // Callers must test for the null pointer, which means that no row matched. Otherwise they own
    // the returned list, which holds the first row.
    if (query->IsEmpty())
        return nullptr;
    auto params = std::make_unique<TParams>();
    for (int i = 0; i < query->FieldCount(); ++i) {
        TField *field = query->Fields(i);
        TParam *param = params->CreateParam(field->DataType(), field->FieldName(), ptInputOutput);
        // The value travels as text, and a null field becomes an empty string. The field's type is
        // set again afterwards because assigning text may turn the parameter into a string one.
        param->SetAsString(field->IsNull() ? QString() : field->AsString());
        param->SetDataType(field->DataType());
    }
    return params;
}

QVariant PegaConfiguracao(const QString &coluna)
{
    // The table is read without a condition, so the value is that of the first row returned.
    auto query = NovaConsulta({QStringLiteral("SELECT ") + Nome(coluna.trimmed()) +
                               QStringLiteral(" FROM ORLEX.CONFIG_ORLEX")});
    query->Open();
    return query->IsEmpty() ? Null() : query->Fields(0)->AsVariant();
}

QVariant PegaEmpresa()
{
    auto query =
        NovaConsulta({QStringLiteral("select ORLEX.PKG_ORLEX.Get_Empresa EMPRESA from dual")});
    query->Open();
    return query->FieldByName(QStringLiteral("EMPRESA"))->AsInteger();
}

QString PegaNomeEmpresa(double codigoEmpresa)
{
    // Codes of 0 or less mean "all companies" and need no query.
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    auto query = NovaConsulta({QStringLiteral(
        "select RAZAO_SOCIAL NOME from ORLEX_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")});
    query->ParamByName(QStringLiteral("empresa"))->SetAsFloat(codigoEmpresa);
    query->Open();
    if (query->IsEmpty())
        return QString();
    return MaiusculasAscii(query->FieldByName(QStringLiteral("NOME"))->AsString());
}

QImage PegaLogotipoEmpresa()
{
    // A logo is optional: a failed query, a missing company, an empty column and an unreadable
    // picture give the same null image, so a caller cannot tell them apart but need not handle an
    // exception.
    try {
        auto query =
            NovaConsulta({QStringLiteral("SELECT LOGOTIPO FROM ORLEX_FIS.EMPRESA"),
                          QStringLiteral("WHERE CODIGO_EMPRESA = ORLEX.PKG_ORLEX.GET_EMPRESA")});
        query->Open();
        if (query->IsEmpty() || query->Fields(0)->IsNull())
            return QImage();
        return QImage::fromData(query->Fields(0)->AsBytes());
    } catch (const std::exception &) {
        return QImage();
    }
}

QString PegaRamoAtividade(double codigoEmpresa)
{
    auto query = NovaConsulta({QStringLiteral("SELECT RAMO_ATIVIDADE FROM ORLEX_FIS.EMPRESA"),
                               QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA ")});
    query->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsFloat(codigoEmpresa);
    query->Open();
    return query->IsEmpty() ? QString() : query->Fields(0)->AsString();
}

QString PegaUsuario()
{
    auto query = NovaConsulta({QStringLiteral("select user \"USER\" from dual")});
    query->Open();
    return query->FieldByName(QStringLiteral("USER"))->AsString();
}

int PegaCodigoUsuario()
{
    auto query = NovaConsulta({QStringLiteral("select uid \"CODIGO_USER\" from dual")});
    query->Open();
    return query->FieldByName(QStringLiteral("CODIGO_USER"))->AsInteger();
}

TDateTime PegaDataServidor()
{
    auto query = NovaConsulta({QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")});
    query->Open();
    return query->FieldByName(QStringLiteral("Data"))->AsDateTime();
}

double PegaSequencial(const QString &nomeSequencia)
{
    const QString nome = nomeSequencia.trimmed();
    // Reading NEXTVAL consumes a number that a rollback does not give back, so call this only when
    // the number will be used. A failure inside the block, a name refused by Nome included, is
    // reported as a missing sequence.
    try {
        auto query = NovaConsulta({QStringLiteral("SELECT ") + Nome(nome) +
                                   QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL")});
        query->Open();
        return query->FieldByName(QStringLiteral("SEQUENCIAL"))->AsFloat();
    } catch (const std::exception &) {
        throw Exception(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    }
}

bool UsuarioPossuiRole(const QString &role)
{
    // Looks for a direct grant of the role to the connected user; a role received through another
    // role is not followed. The name is compared as given, so its case must match the
    // dictionary's.
    auto query = NovaConsulta({
        QStringLiteral("SELECT name USERNAME, user# USER_ID"),
        QStringLiteral("    FROM sys.user$"),
        QStringLiteral("    WHERE exists (select * from sys.sysauth$ privs, sys.user$ role"),
        QStringLiteral("                          where privs.grantee# = user$.user#"),
        QStringLiteral("                            and privs.privilege# = role.user#"),
        QStringLiteral("                            and role.name = :ROLE)"),
        QStringLiteral("      AND name = USER"),
    });
    query->ParamByName(QStringLiteral("ROLE"))->SetAsString(role);
    query->Open();
    return !query->IsEmpty();
}

bool BoletoHomologado(const QString &conta, bool avisa, double sequencialContaCorrente,
                      double idEspecieCobranca)
{
    auto query = NovaConsulta({
        QStringLiteral("SELECT VERSAO_PATCH, NVL(HOMOLOGADO, 0) HOMOLOGADO, CHAVE_BOLETO"),
        QStringLiteral("  FROM ORLEX_FIN.HOMOLOGACAO_BOLETO"),
        QStringLiteral(" WHERE ID_ESPECIE_COBRANCA = :id_especie_cobranca"),
        QStringLiteral("   AND SEQUENCIAL_CONTA_CORRENTE = :sequencial_conta_corrente"),
    });
    query->ParamByName(QStringLiteral("id_especie_cobranca"))->SetAsFloat(idEspecieCobranca);
    query->ParamByName(QStringLiteral("sequencial_conta_corrente"))
        ->SetAsFloat(sequencialContaCorrente);
    query->Open();
    if (!query->IsEmpty())
        return true;
    // With avisa false the answer is given silently. The charge species is shown with five digits,
    // so 12 appears as "00012".
    if (avisa)
        orlex::ui::ShowMessageBox(
            QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta ") +
                conta + QStringLiteral(", espécie de cobrança ") +
                QString::number(qint64(idEspecieCobranca)).rightJustified(5, u'0') +
                QStringLiteral(" ") +
                QStringLiteral(" e não será possível a emissão do boleto, por favor, contacte o "
                               "administrador do sistema!"),
            QStringLiteral(".:: Advertência ::."), MB_OK | MB_ICONWARNING);
    return false;
}

bool CategoriaPedidoAtiva(double sequencialCategoriaPedido)
{
    // Code 0 stands for "no category" and passes without a query or a message.
    if (sequencialCategoriaPedido == 0)
        return true;
    auto query = NovaConsulta({
        QStringLiteral(" Select Ativa "),
        QStringLiteral("   from orlex_ven.categoria_pedido "),
        QStringLiteral("  where sequencial_categoria_pedido = :sequencial_categoria_pedido"),
    });
    query->ParamByName(QStringLiteral("sequencial_categoria_pedido"))
        ->SetAsFloat(sequencialCategoriaPedido);
    query->Open();
    // Both refusals warn the user here, so callers should not show a second message.
    if (query->IsEmpty()) {
        orlex::ui::ShowMessageBox(QStringLiteral("Categoria não cadastrada!"),
                                  QStringLiteral("Atenção"), MB_OK | MB_ICONWARNING);
        return false;
    }
    if (query->Fields(0)->AsInteger() == 0) {
        orlex::ui::ShowMessageBox(QStringLiteral("Atenção! Esta categoria está desativada!"),
                                  QStringLiteral("Atenção"), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

double LayoutExportacaoAtivo(double idLayoutExp)
{
    auto query = NovaConsulta({QStringLiteral(
        "SELECT ativo FROM orlex_ven.layout_exp WHERE id_layout_exp = :id_layout_exp")});
    query->ParamByName(QStringLiteral("id_layout_exp"))->SetAsFloat(idLayoutExp);
    query->Open();
    // A layout that does not exist gives 0, the same as one whose ativo column is 0.
    return query->IsEmpty() ? 0 : query->Fields(0)->AsFloat();
}

int EntidadeAtiva(double idEntidade)
{
    auto query = NovaConsulta(
        {QStringLiteral("SELECT ATIVA FROM ORLEX_VEN.ENTIDADE WHERE ID_ENTIDADE = :ID_ENTIDADE")});
    query->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetAsFloat(idEntidade);
    query->Open();
    return query->IsEmpty() ? 0 : query->Fields(0)->AsInteger();
}

bool ConsultaSefazEntidade(double idEntidade)
{
    auto query =
        NovaConsulta({QStringLiteral("SELECT IGNORAR_CONSULTA_SEFAZ FROM ORLEX_VEN.ENTIDADE "
                                     "WHERE ID_ENTIDADE = :ID_ENTIDADE")});
    query->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetAsFloat(idEntidade);
    query->Open();
    const int ignorar = query->IsEmpty() ? 0 : query->Fields(0)->AsInteger();
    // True means that the lookup may go ahead. Entity 0 and unknown entities give true; entity 7
    // with IGNORAR_CONSULTA_SEFAZ = 1 gives false.
    return !(idEntidade != 0 && ignorar != 0);
}

bool ConsultaSefazAtiva(const QString &processo, double codigoEmpresa, double idEntidade)
{
    // Pairs each process name with its parameter column. A new process needs a line here and its
    // column in the SELECT below, or FieldByName will not find it.
    static const std::pair<const char *, const char *> processos[] = {
        {"ENTIDADE", "CONSULTAR_SEFAZ_CADASTRO"},
        {"PEDIDO", "CONSULTAR_SEFAZ_PEDIDO"},
        {"ROMANEIO", "CONSULTAR_SEFAZ_ROMANEIO"},
        {"EXPEDICAO", "CONSULTAR_SEFAZ_EXPEDICAO"},
        {"FATSAIDA", "CONSULTAR_SEFAZ_FAT_SAIDA"},
        {"OCORIGINACAO", "CONSULTAR_SEFAZ_OC_ORIGINACAO"},
        {"FATORIGINACAO", "CONSULTAR_SEFAZ_FAT_ORIGINACAO"},
    };
    auto query = NovaConsulta({
        QStringLiteral("SELECT CONSULTAR_SEFAZ_CADASTRO, CONSULTAR_SEFAZ_PEDIDO,"),
        QStringLiteral("       CONSULTAR_SEFAZ_ROMANEIO, CONSULTAR_SEFAZ_EXPEDICAO,"),
        QStringLiteral("       CONSULTAR_SEFAZ_FAT_SAIDA, CONSULTAR_SEFAZ_OC_ORIGINACAO,"),
        QStringLiteral("       CONSULTAR_SEFAZ_FAT_ORIGINACAO"),
        QStringLiteral("  FROM ORLEX_VEN.PARAMETROS"),
        QStringLiteral(" WHERE CODIGO_EMPRESA = DECODE( NVL(:CODIGO_EMPRESA , 0 ), 0 , "
                       "ORLEX.PKG_ORLEX.Get_Empresa, :CODIGO_EMPRESA  )"),
    });
    // Company 0 or null makes the DECODE take the session's company.
    query->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsFloat(codigoEmpresa);
    query->Open();
    if (query->IsEmpty())
        return false;
    // The process name must match exactly. The lookup is on when the company's column is 1 and the
    // entity does not opt out; a name that is not in the table gives false.
    for (const auto &[nome, coluna] : processos)
        if (processo == QLatin1String(nome))
            return query->FieldByName(QLatin1String(coluna))->AsInteger() == 1 &&
                   ConsultaSefazEntidade(idEntidade);
    return false;
}

int PegaLiberacaoVencimentoPagar(double codigoEmpresa, double codigoFornecedor,
                                 const QString &numeroTitulo, const QString &usuarioLiberado,
                                 TDateTime dataVencimento)
{
    auto query = NovaConsulta({
        QStringLiteral(
            "SELECT ORLEX_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR(:codigo_empresa,"),
        QStringLiteral("       :codigo_fornecedor, :numero_titulo, :usuario_liberado,"),
        QStringLiteral("       :data_vencimento) LIBERACAO"),
        QStringLiteral("  FROM ORLEX.DUAL"),
    });
    query->ParamByName(QStringLiteral("codigo_empresa"))->SetAsFloat(codigoEmpresa);
    query->ParamByName(QStringLiteral("codigo_fornecedor"))->SetAsFloat(codigoFornecedor);
    query->ParamByName(QStringLiteral("numero_titulo"))->SetAsString(numeroTitulo);
    query->ParamByName(QStringLiteral("usuario_liberado"))->SetAsString(usuarioLiberado);
    query->ParamByName(QStringLiteral("data_vencimento"))->SetAsDateTime(dataVencimento);
    query->Open();
    return query->FieldByName(QStringLiteral("LIBERACAO"))->AsInteger();
}

QString FormataNumeroTituloReceber(double codigoEmpresa, const QString &numeroTitulo,
                                   double parcela, const QString &separador, const QString &formato)
{
    // The function is evaluated once per row of CONFIG_ORLEX and the first result is used, so an
    // empty table gives an empty string.
    auto query = NovaConsulta({
        QStringLiteral("SELECT ORLEX_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER("),
        QStringLiteral("       :p_codigo_empresa, :p_numero_titulo, :p_parcela, :p_separador,"),
        QStringLiteral("       :p_formato) RETORNO"),
        QStringLiteral("  FROM ORLEX.CONFIG_ORLEX"),
    });
    query->ParamByName(QStringLiteral("p_codigo_empresa"))->SetAsFloat(codigoEmpresa);
    query->ParamByName(QStringLiteral("p_numero_titulo"))->SetAsString(numeroTitulo);
    query->ParamByName(QStringLiteral("p_parcela"))->SetAsFloat(parcela);
    query->ParamByName(QStringLiteral("p_separador"))->SetAsString(separador);
    query->ParamByName(QStringLiteral("p_formato"))->SetAsString(formato);
    query->Open();
    return query->IsEmpty() ? QString() : query->FieldByName(QStringLiteral("RETORNO"))->AsString();
}

void PegaParametrosSessao(QString &parametros)
{
    // The rows are handed over once: they are read in n_value order, turned into "NAME=VALUE"
    // lines and then deleted, so a second call without new rows gives an empty text. A row
    // "*BDE*X" with value "v" becomes "X=v".
    auto query = NovaConsulta({QStringLiteral(
        "select * from orlex.orlex_session where name like '*BDE*%' order by n_value")});
    query->Open();
    TStringList linhas;
    for (query->First(); !query->Eof(); query->Next())
        linhas.Add(query->FieldByName(QStringLiteral("NAME"))
                       ->AsString()
                       .remove(QStringLiteral("*BDE*"), Qt::CaseSensitive) +
                   u'=' + query->FieldByName(QStringLiteral("C_VALUE"))->AsString());
    const QString texto = linhas.Text();
    query->Close();
    query->SQL()->SetText(QStringLiteral("delete orlex.orlex_session where name like '*BDE*%'"));
    query->ExecSQL();
    // Assigned last, so a failed read or delete leaves the caller's string unchanged.
    parametros = texto;
}

void SubstituiTextoSQL(TQuery *query, const QString &antigo, const QString &novo)
{
    TStringList *sql = query->SQL();
    // The update bracket lets the query react once to the whole change instead of once per line.
    // The replacement works line by line, so a text that runs over a line break is not found.
    sql->BeginUpdate();
    for (int i = 0; i < sql->Count(); ++i)
        sql->Put(i, SubstituiTexto(sql->Get(i), antigo, novo));
    sql->EndUpdate();
}

double ArredondaValor(int casas, double valor)
{
    const double escala = std::pow(10.0, casas);
    // With the default rounding mode, halves go to the even neighbour: with 0 places 2.5 gives 2
    // and 3.5 gives 4. The product is a binary double, so 1.005 with 2 places is just under 100.5
    // and gives 1.00.
    return std::nearbyint(valor * escala) / escala;
}

void AtivaBlocosSQL(TQuery *query, const QStringList &nomes, bool ativa)
{
    // Works on the joined text, because a block may run over several lines.
    const QString texto = orlex::frame::AtivaBlocosTexto(query->SQL()->Text(), nomes, ativa);
    query->SQL()->SetText(texto);
}

TQuery *AbreQuery(TQuery *&query, const QString &sql)
{
    // Cleared first, so that a failing Open leaves the caller with null and not with an old
    // pointer. The query stays in the smart pointer until it is open; after release() the caller
    // owns it and must delete it.
    query = nullptr;
    auto aberta = NovaConsulta({sql});
    aberta->Open();
    query = aberta.release();
    return query;
}

TQuery *AbreQuery(const QString &sql)
{
    TQuery *query = nullptr;
    return AbreQuery(query, sql);
}

void LimpaClausulaIn(int chave)
{
    // Removes the rows that InsereClausulaIn stored under this key.
    auto query = NovaConsulta({QStringLiteral("DELETE ORLEX.CLAUSULA_IN WHERE CHAVE = :Chave")});
    query->ParamByName(QStringLiteral("Chave"))->SetAsInteger(chave);
    query->ExecSQL();
}

void InsereClausulaIn(int chave, const QVariant &valor)
{
    QString coluna;
    QVariant dado;
    // A null value gets the unknown type, which is in none of the type lists below.
    const int tipo = valor.isNull() ? QMetaType::UnknownType : valor.typeId();
    if (orlex::db::VariantIsDateTime(valor) || tipo == QMetaType::QDate) {
        // Only the day is kept, as a date of the short date format.
        coluna = QStringLiteral("DATA");
        // The whole part of a date-time is its day, so the floor drops the hour: 45000.75 becomes
        // 45000.
        dado = orlex::db::DateTimeToVariant(std::floor(orlex::db::VariantToDateTime(valor)));
    } else if (tipo == QMetaType::Int || tipo == QMetaType::Short || tipo == QMetaType::UChar ||
               tipo == QMetaType::Float || tipo == QMetaType::Double ||
               valor.metaType() == QMetaType::fromType<Currency>()) {
        // The accepted number types are listed one by one; a 64-bit integer or a bool is not among
        // them and ends in the exception. Currency has no built-in type number and is recognised
        // by its meta type.
        coluna = QStringLiteral("NUMERO");
        dado = valor.metaType() == QMetaType::fromType<Currency>()
                   ? valor.value<Currency>().ToDouble()
                   : valor.toDouble();
    } else if (tipo == QMetaType::QString || tipo == QMetaType::QChar) {
        coluna = QStringLiteral("CARACTER");
        dado = valor.toString();
    } else {
        throw Exception(QStringLiteral("Tipo de dado inválido!"));
    }
    // The column name is one of the three constants chosen above, never text from the caller; the
    // value itself is bound.
    auto query =
        NovaConsulta({QStringLiteral("INSERT INTO ORLEX.CLAUSULA_IN ( CHAVE , ") + coluna + u')',
                      QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    query->ParamByName(QStringLiteral("CHAVE"))->SetAsInteger(chave);
    query->ParamByName(QStringLiteral("DADOS"))->SetValue(dado);
    query->ExecSQL();
}

// Tells whether the current record holds changes that are not yet posted. It answers false for a
// null or closed query and for any state other than edit or insert.
bool RegistroAlterado(TQuery *query)
{
    if (!query || !query->Active())
        return false;
    const TDataSetState estado = query->State();
    // A new record is looked at even when the query had no rows before it.
    if (estado != dsInsert && query->IsEmpty())
        return false;
    auto ehBlob = [](const TField *field) {
        return field->DataType() == ftBlob || field->DataType() == ftMemo ||
               field->DataType() == ftGraphic;
    };
    if (estado == dsEdit) {
        for (int i = 0; i < query->FieldCount(); ++i) {
            const TField *field = query->Fields(i);
            // Calculated and lookup fields are not data of the record, so they do not count as a
            // change.
            if (field->FieldKind() != fkData)
                continue;
            if (ehBlob(field)) {
                // Blobs are compared byte by byte; other fields are compared as text, where null
                // and an empty string are equal.
                if (field->AsBytes() != field->OldValue().toByteArray())
                    return true;
            } else if (VarToStr(field->NewValue()) != VarToStr(field->OldValue())) {
                return true;
            }
        }
        return false;
    }
    // A new record has no old values, so one data field that is not null is enough. Defaults
    // filled in by code count too.
    if (estado == dsInsert) {
        for (int i = 0; i < query->FieldCount(); ++i) {
            const TField *field = query->Fields(i);
            if (field->FieldKind() == fkData && !field->IsNull())
                return true;
        }
    }
    return false;
}

// ---- Controls ------------------------------------------------------------------------------

namespace {

bool ClasseEntre(const TObject *objeto, std::initializer_list<const char *> nomes)
{
    // The class name must match exactly: a descendant does not count here, unlike with the
    // dynamic_cast tests used beside it.
    const QString nome = objeto->ClassName();
    for (const char *n : nomes)
        if (nome == QLatin1String(n))
            return true;
    return false;
}

// Read-only through the class's own property, for the edits and the combo boxes and for the
// data-aware and grid-pack controls, which take it by name as their layouts do.
void SetSomenteLeitura(TControl *controle, bool somenteLeitura)
{
    if (auto *edit = dynamic_cast<TCustomEdit *>(controle))
        edit->SetReadOnly(somenteLeitura);
    else if (auto *combo = dynamic_cast<TCustomComboBox *>(controle))
        combo->SetReadOnly(somenteLeitura);
    else if (auto *grupo = dynamic_cast<TCustomRadioGroup *>(controle))
        grupo->SetReadOnly(somenteLeitura);
    else
        controle->SetProperty(QStringLiteral("ReadOnly"), somenteLeitura, nullptr);
}

// The plain one-line edit: a masked edit is another kind of edit.
bool EditSimples(TControl *controle)
{
    return dynamic_cast<TEdit *>(controle) && !dynamic_cast<TMaskEdit *>(controle);
}

bool BotaoOuCaixa(TControl *controle)
{
    return dynamic_cast<TButton *>(controle) || dynamic_cast<TSpeedButton *>(controle) ||
           dynamic_cast<TCustomRadioGroup *>(controle) || dynamic_cast<TCheckBox *>(controle);
}

template <typename Fn> void ParaCadaCheckBox(TWinControl *container, const Fn &fn)
{
    // Visits the boxes in control order and descends into each windowed control, so boxes on
    // nested panels are reached as well.
    for (int i = 0; i < container->ControlCount(); ++i) {
        TControl *controle = container->Controls(i);
        // A data-aware check box shows a field: its state is the record's, not a preference.
        if (auto *caixa = dynamic_cast<TCheckBox *>(controle);
            caixa && !ClasseEntre(caixa, {"TDBCheckBox"}))
            fn(caixa);
        if (auto *filho = dynamic_cast<TWinControl *>(controle))
            ParaCadaCheckBox(filho, fn);
    }
}

// The sections of an INI text with their keys (names without letter case).
using TIni = QHash<QString, QHash<QString, QString>>;

TIni LeIni(const QString &texto)
{
    // Section and key names are stored in upper case and must be looked up that way: "[chkA]"
    // followed by "Checked=True" gives ini["CHKA"]["CHECKED"] = "True". A repeated key keeps its
    // last value, and a key above the first section goes under the empty section name.
    TIni ini;
    QString secao;
    for (QString linha : texto.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        linha = linha.trimmed();
        if (linha.isEmpty() || linha.startsWith(u';'))
            continue;
        if (linha.startsWith(u'[') && linha.endsWith(u']')) {
            secao = linha.mid(1, linha.size() - 2).trimmed().toUpper();
            continue;
        }
        const qsizetype igual = linha.indexOf(u'=');
        // Zero is excluded as well as -1, so a line that begins with "=" is ignored.
        if (igual > 0)
            ini[secao].insert(linha.left(igual).trimmed().toUpper(),
                              linha.mid(igual + 1).trimmed());
    }
    return ini;
}

} // namespace

// Walks the container and its children. When disabling, plain edits and TDBEdit stay enabled but
// become read-only, so their text can still be selected; other edits, buttons, check boxes and the
// listed classes are disabled outright.
void HabilitaControles(TWinControl *container, bool habilita)
{
    for (int i = 0; i < container->ControlCount(); ++i) {
        TControl *controle = container->Controls(i);
        // The children are handled first, and the container then goes through the same tests
        // itself, so a radio group with buttons inside is still switched as a whole.
        if (auto *filho = dynamic_cast<TWinControl *>(controle); filho && filho->ControlCount() > 0)
            HabilitaControles(filho, habilita);
        // Classes are matched with their descendants.
        if (EditSimples(controle) || dynamic_cast<TDBEdit *>(controle))
            SetSomenteLeitura(controle, !habilita);
        else if (dynamic_cast<TCustomEdit *>(controle))
            controle->SetEnabled(habilita);
        else if (BotaoOuCaixa(controle) || dynamic_cast<TDBLookupComboBox *>(controle) ||
                 ClasseEntre(controle,
                             {"TcxRadioGroup", "TcxDBRadioGroup", "TcxDateEdit", "TcxDBDateEdit",
                              "TcxDBCurrencyEdit", "TcxGrid", "TcxDBCheckBox", "TcxDBSpinEdit"}))
            controle->SetEnabled(habilita);
    }
}

// The tests on modo differ by control: edits and data-aware radio groups are writable for any
// value but 0, while buttons and check boxes are enabled only for 1. Mode 2 therefore gives
// writable edits with disabled buttons.
void HabilitaEdicaoControles(TWinControl *container, int modo)
{
    for (int i = 0; i < container->ControlCount(); ++i) {
        TControl *controle = container->Controls(i);
        if (auto *filho = dynamic_cast<TWinControl *>(controle);
            filho && filho->ControlCount() > 1) {
            // Unlike in HabilitaControles, a container that is entered is not changed itself.
            HabilitaEdicaoControles(filho, modo);
            continue;
        }
        if (dynamic_cast<TCustomEdit *>(controle) || ClasseEntre(controle, {"TDBEdit"}))
            HabilitaEdicaoControle(controle, modo);
        else if (BotaoOuCaixa(controle) || ClasseEntre(controle, {"TDBCheckBox", "TcxRadioGroup"}))
            controle->SetEnabled(modo == 1);
        else if (ClasseEntre(controle, {"TcxDBRadioGroup"}))
            SetSomenteLeitura(controle, modo == 0);
        else if (ClasseEntre(controle, {"TcxDateEdit", "TcxDBDateEdit", "TDBLookupComboBox",
                                        "TcxDBCalcEdit", "TDBComboBox"}))
            HabilitaEdicaoControle(controle, modo);
    }
}

void HabilitaEdicaoControle(TControl *controle, int modo)
{
    // A null control or a class outside this list is left as it is, so callers may pass any
    // control. Names are matched exactly, so a new edit class has to be added here to take part.
    if (!controle || !ClasseEntre(controle, {"TEdit", "TDBEdit", "TMemo", "TDBMemo", "TcxDateEdit",
                                             "TcxDBDateEdit", "TDBLookupComboBox", "TDBDateEdit",
                                             "TcxDBCalcEdit", "TDBComboBox", "TcxDBMemo"}))
        return;
    // TcxDBMemo keeps its own enabled state and tab stop; only its read-only flag and colour
    // change.
    const bool memoPacote = ClasseEntre(controle, {"TcxDBMemo"});
    auto *janela = dynamic_cast<TWinControl *>(controle);
    if (modo != 0) {
        if (!memoPacote) {
            controle->SetEnabled(true);
            if (janela)
                janela->SetTabStop(true);
        }
        SetSomenteLeitura(controle, false);
        controle->SetColor(clWhite);
    } else {
        SetSomenteLeitura(controle, true);
        // In read mode the tab key skips the edits but still stops at the two memo classes, so a
        // long text can be reached and scrolled from the keyboard.
        if (janela && !memoPacote)
            janela->SetTabStop(ClasseEntre(controle, {"TMemo", "TDBMemo"}));
        // The colour is the visible sign of the mode: menu colour when read-only, white when
        // editable.
        controle->SetColor(clMenu);
    }
}

void HabilitaCampo(TControl *controle, bool editavel)
{
    HabilitaEdicaoControle(controle, editavel ? 1 : 0);
}

void LocalizaTeclaGrid(TDBGrid *grid, QChar tecla)
{
    TCursorGuard ampulheta;
    try {
        // A null grid, or one without a selected column or data set, simply leads to no search.
        TField *campo = grid ? grid->SelectedField() : nullptr;
        TDataSet *dados = grid ? grid->DataSet() : nullptr;
        if (campo && dados) {
            switch (campo->DataType()) {
            case ftString:
            case ftFixedChar:
            case ftWideString:
            case ftSmallint:
            case ftInteger:
            case ftWord:
            case ftFloat:
            case ftCurrency:
            case ftBCD:
            case ftAutoInc:
                // Each key starts a new search with that single character; keys are not collected.
                // Typing "b" and then "a" goes to a value beginning with "a", not "ba". Columns of
                // types not listed, such as dates, ignore the key.
                dados->Locate(campo->FieldName(), QString(tecla), loCaseInsensitive | loPartialKey);
                break;
            default:
                break;
            }
        }
    } catch (const std::exception &) {
        // A key that finds nothing, or a data set that cannot move, leaves the grid as it was.
    }
}

void GravaPreferenciaUsuario(const QString &janela, TWinControl *container)
{
    // The text of an INI file: one section per check box, as the suite has always kept it.
    TStringList ini;
    // The box's component name is its section, so renaming a check box loses its saved state. A
    // ticked chkA is written as "[chkA]", "Checked=True" and a blank line.
    ParaCadaCheckBox(container, [&ini](TCheckBox *caixa) {
        ini.Add(u'[' + caixa->Name() + u']');
        ini.Add(QStringLiteral("Checked=") +
                (caixa->Checked() ? QStringLiteral("True") : QStringLiteral("False")));
        ini.Add(QString());
    });
    const QByteArray preferencia = ini.Text().toUtf8();

    // One block: the row of the user and window is updated, or made when there is none.
    auto query = NovaConsulta({
        QStringLiteral("BEGIN"),
        QStringLiteral("  UPDATE ORLEX.PREFERENCIA_USUARIO"),
        QStringLiteral("     SET PREFERENCIA = :PREFERENCIA"),
        QStringLiteral("   WHERE USERNAME = USER"),
        QStringLiteral("     AND FORM = :FORM;"),
        QStringLiteral("  IF SQL%ROWCOUNT = 0 THEN"),
        QStringLiteral("    INSERT INTO ORLEX.PREFERENCIA_USUARIO"),
        QStringLiteral("      (ID_PREFERENCIA_USUARIO, USERNAME, FORM, PREFERENCIA)"),
        QStringLiteral(
            "    VALUES (ORLEX.SQ_PREFERENCIA_USUARIO.NEXTVAL, USER, :FORM, :PREFERENCIA);"),
        QStringLiteral("  END IF;"),
        QStringLiteral("END;"),
    });
    query->ParamByName(QStringLiteral("FORM"))->SetAsString(janela);
    query->ParamByName(QStringLiteral("PREFERENCIA"))->SetAsBlob(preferencia);
    query->ExecSQL();
}

void CarregaPreferenciaUsuario(const QString &janela, TWinControl *container)
{
    auto query = NovaConsulta({
        QStringLiteral("SELECT PREFERENCIA FROM ORLEX.PREFERENCIA_USUARIO"),
        QStringLiteral(" WHERE USERNAME = USER"),
        QStringLiteral("   AND FORM = :FORM"),
    });
    query->ParamByName(QStringLiteral("FORM"))->SetAsString(janela);
    query->Open();
    // Without a saved row the boxes keep the state they already have.
    if (query->IsEmpty())
        return;
    const QByteArray bytes = query->Fields(0)->AsBytes();
    QString texto = QString::fromUtf8(bytes);
    // Bytes that are not valid UTF-8 decode to the replacement character; the text is then read
    // again as Latin-1, where each byte is a character.
    if (texto.contains(QChar::ReplacementCharacter))
        texto = QString::fromLatin1(bytes);
    const TIni ini = LeIni(texto);
    ParaCadaCheckBox(container, [&ini](TCheckBox *caixa) {
        // A missing section or key gives an empty string, which matches neither branch below, so a
        // box added after the last save stays untouched.
        const QString valor =
            ini.value(caixa->Name().toUpper()).value(QStringLiteral("CHECKED")).toUpper();
        bool ok = false;
        // Numbers are accepted beside the words: "1" and "-1" tick the box, "0" clears it.
        const int numero = valor.toInt(&ok);
        if (valor == u"TRUE" || (ok && numero != 0))
            caixa->SetChecked(true);
        else if (valor == u"FALSE" || (ok && numero == 0))
            caixa->SetChecked(false);
    });
}

// ---- State registrations -----------------------------------------------------------------

namespace {

// The digits (and "P") of a registration, read by 1-based position. Reading a position past
// the end, or one that holds the "P", marks the number as failed.
class Inscricao {
public:
    // Wraps the stripped text for the state rules. The failure flag is never reset, so the rules
    // can read positions without checking the length first: a short number reads as zeros and is
    // refused at the end.
    explicit Inscricao(const QString &d) : FD(d) {}

    int Tamanho() const { return int(FD.size()); }
    // Out of range gives a null character without setting the flag, so this can be used to look
    // before reading.
    QChar Caractere(int i) const { return i >= 1 && i <= FD.size() ? FD[i - 1] : QChar(); }
    bool Falhou() const { return FFalhou; }

    int Digito(int i)
    {
        const QChar c = Caractere(i);
        // A null character is below "0", so one test catches the missing position, the "P" and
        // other non-digits.
        if (c < u'0' || c > u'9') {
            FFalhou = true;
            return 0;
        }
        return c.unicode() - u'0';
    }
    // The digits from position de on, times the weights in order.
    int Soma(int de, std::initializer_list<int> pesos)
    {
        // "12345678" with weights 9 to 2 gives 9+16+21+24+25+24+21+16 = 156.
        int soma = 0;
        int i = de;
        for (int peso : pesos)
            soma += Digito(i++) * peso;
        return soma;
    }
    // The number written by positions de..ate.
    long long Numero(int de, int ate)
    {
        // Leading zeros vanish in the number, so "03000001" is compared as 3000001.
        long long n = 0;
        for (int i = de; i <= ate; ++i)
            n = n * 10 + Digito(i);
        return n;
    }
    // The prefix must have two characters. Both positions are read again through Digito just to
    // set the failure flag when one of them is not a digit.
    bool Prefixo(const char *prefixo)
    {
        const bool igual =
            Caractere(1) == QLatin1Char(prefixo[0]) && Caractere(2) == QLatin1Char(prefixo[1]);
        Digito(1);
        Digito(2);
        return igual;
    }
    // Restores leading zeros that were left out: "1234567" completed to 8 becomes "01234567". A
    // longer number is not cut.
    void Completa(int tamanho) { FD = FD.rightJustified(tamanho, u'0'); }

private:
    QString FD;
    bool FFalhou = false;
};

// 0 when the rest of the sum by 11 is 0 or 1, otherwise 11 minus the rest.
int Modulo11(int soma)
{
    const int resto = soma % 11;
    return resto <= 1 ? 0 : 11 - resto;
}

// The common nine-digit rule: d9 by modulo 11 on d1..d8 with weights 9..2.
bool NoveDigitos(Inscricao &d)
{
    // For "123456789" the sum is 156, the rest by 11 is 2 and 11 - 2 = 9 equals the last digit, so
    // it passes.
    return d.Digito(9) == Modulo11(d.Soma(1, {9, 8, 7, 6, 5, 4, 3, 2}));
}

// Two modulo-11 digits at 12 and 13 (Acre and the Federal District).
bool TrezeDigitos(Inscricao &d)
{
    // The second sum covers twelve digits, so it includes the first check digit.
    return d.Digito(12) == Modulo11(d.Soma(1, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) &&
           d.Digito(13) == Modulo11(d.Soma(1, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

// Bahia: the second check digit is computed first, by modulo 10 or 11 as the digit that picks
// the modulus says (d1 for eight digits, d2 for nine).
bool Bahia(Inscricao &d)
{
    const int n = d.Tamanho();
    // A length this rule does not know is accepted rather than refused.
    if (n != 8 && n != 9)
        return true;
    const int escolha = d.Digito(n == 8 ? 1 : 2);
    const int modulo = (escolha == 6 || escolha == 7 || escolha == 9) ? 11 : 10;
    // Turns a sum into a check digit for the chosen modulus. By 10 a rest of 0 gives 0; by 11 both
    // 0 and 1 give 0, since 11 - 1 would not be a single digit.
    auto digito = [modulo](int soma) {
        const int resto = soma % modulo;
        if (modulo == 10)
            return resto == 0 ? 0 : 10 - resto;
        return resto <= 1 ? 0 : 11 - resto;
    };
    if (n == 8) {
        // Example "12345663": d1 = 1 selects modulo 10. The first sum is 77, rest 7, so the second
        // digit is 3. The next sum is 98 + 3 * 2 = 104, rest 4, so the first digit is 6. The
        // number ends in 6 and then 3, the reverse of the order of calculation.
        const int segundo = digito(d.Soma(1, {7, 6, 5, 4, 3, 2}));
        const int primeiro = digito(d.Soma(1, {8, 7, 6, 5, 4, 3}) + segundo * 2);
        return d.Digito(8) == segundo && d.Digito(7) == primeiro;
    }
    const int segundo = digito(d.Soma(1, {8, 7, 6, 5, 4, 3, 2}));
    const int primeiro = digito(d.Soma(1, {9, 8, 7, 6, 5, 4, 3}) + segundo * 2);
    return d.Digito(9) == segundo && d.Digito(8) == primeiro;
}

bool MinasGerais(Inscricao &d)
{
    // A zero is inserted after the third digit for the first check only, which shifts the
    // alternating weights of the digits behind it. The second check below uses the number as
    // written.
    const int t[12] = {d.Digito(1), d.Digito(2), d.Digito(3),  0,
                       d.Digito(4), d.Digito(5), d.Digito(6),  d.Digito(7),
                       d.Digito(8), d.Digito(9), d.Digito(10), d.Digito(11)};
    int soma = 0;
    for (int i = 0; i < 12; ++i) {
        const int produto = t[i] * (i % 2 == 0 ? 1 : 2);
        // The digits of each product are added, not the product: 9 * 2 = 18 counts as 1 + 8 = 9.
        soma += produto / 10 + produto % 10;
    }
    // The distance to the next multiple of ten: a sum of 32 gives 40 - 32 = 8, and 30 gives 0.
    const int primeiro = (soma + 9) / 10 * 10 - soma;
    return d.Digito(12) == primeiro &&
           d.Digito(13) == Modulo11(d.Soma(1, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool Pernambuco(Inscricao &d)
{
    // The length chooses the form, and the second sum of the nine-digit form includes the first
    // check digit. Lengths other than 9 and 14 are accepted.
    if (d.Tamanho() == 9)
        return d.Digito(8) == Modulo11(d.Soma(1, {8, 7, 6, 5, 4, 3, 2})) &&
               d.Digito(9) == Modulo11(d.Soma(1, {9, 8, 7, 6, 5, 4, 3, 2}));
    if (d.Tamanho() == 14) {
        // Modulo11 cannot be used here, because it gives 0 for both low rests: in this form a rest
        // of 0 gives 11 % 10 = 1, and a rest of 1 gives 10 % 10 = 0.
        const int resto = d.Soma(1, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
        // The old registry: 11 minus the rest, less 10 when that is above 9.
        return d.Digito(14) == (11 - resto) % 10;
    }
    return true;
}

bool Rondonia(Inscricao &d)
{
    int soma = 0;
    if (d.Tamanho() == 9) {
        // The old form: the municipality code (d1..d3) does not enter the number.
        soma = d.Soma(4, {6, 5, 4, 3, 2});
        const int resto = soma % 11;
        return d.Digito(9) == (11 - resto) % 10;
    }
    // Any length but nine is read as the fourteen-digit form; a shorter number has no position 14
    // and so sets the failure flag. The last step is the same as in the old form: a rest of 0
    // gives 1.
    soma = d.Soma(1, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    const int resto = soma % 11;
    return d.Digito(14) == (11 - resto) % 10;
}

bool SaoPaulo(Inscricao &d)
{
    if (d.Tamanho() == 13) {
        // Only the rural-producer form "P" has 13 characters.
        if (d.Caractere(1) != u'P')
            return false;
        // The same weights as for the ordinary number, moved one place because of the "P". A rest
        // of 10 has no single digit, and the final % 10 makes it 0. The characters after position
        // 10 are not checked in this form.
        return d.Digito(10) == d.Soma(2, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10;
    }
    // Other lengths are accepted. A "P" inside a twelve-character number is caught by the digit
    // reads below.
    if (d.Tamanho() != 12)
        return true;
    return d.Digito(9) == d.Soma(1, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10 &&
           d.Digito(12) == d.Soma(1, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10;
}

// Tocantins: the nine-digit form in force, and the old eleven-digit one, whose type digits d3
// and d4 are not weighted; a number of any other length is read in the old form.
bool Tocantins(Inscricao &d)
{
    if (d.Tamanho() == 9)
        return NoveDigitos(d);
    // Digits 3 and 4 are stepped over: the weights 9 and 8 go to the first two digits, and 7 to 2
    // go to digits 5 to 10.
    const int soma = d.Digito(1) * 9 + d.Digito(2) * 8 + d.Soma(5, {7, 6, 5, 4, 3, 2});
    return d.Digito(11) == Modulo11(soma);
}

bool PrefixoNumerico(Inscricao &d, std::initializer_list<std::pair<int, int>> faixas)
{
    // Both ends of each range are included, so {28, 28} means exactly 28.
    const int prefixo = int(d.Numero(1, 2));
    for (auto [de, ate] : faixas)
        if (prefixo >= de && prefixo <= ate)
            return true;
    return false;
}

// The state's rule on D; unknown states pass.
bool RegraEstado(Inscricao &d, const QString &uf)
{
    if (uf == u"AC")
        return d.Prefixo("01") && TrezeDigitos(d);
    if (uf == u"AL") {
        // Multiplying by ten before the division gives 11 minus the rest directly: a sum of 58
        // gives 580 % 11 = 8, the same as 11 - 58 % 11. A result of 10 becomes 0.
        const int resto = d.Soma(1, {9, 8, 7, 6, 5, 4, 3, 2}) * 10 % 11;
        return d.Prefixo("24") && d.Digito(9) == (resto == 10 ? 0 : resto);
    }
    if (uf == u"AP") {
        if (!d.Prefixo("03"))
            return false;
        // The range of the number selects an amount p added to the sum and the digit e used when
        // the result is 11; outside both ranges they are 0.
        const long long n = d.Numero(1, 8);
        int p = 0, e = 0;
        if (n >= 3000001 && n <= 3017000) {
            p = 5;
            e = 0;
        } else if (n >= 3017001 && n <= 3019022) {
            p = 9;
            e = 1;
        }
        // x lies between 1 and 11. For 03000001, p is 5 and the sum 26, so 31 % 11 = 9 and x = 2.
        // A result of 10 becomes 0 and 11 becomes e.
        const int x = 11 - (p + d.Soma(1, {9, 8, 7, 6, 5, 4, 3, 2})) % 11;
        return d.Digito(9) == (x == 10 ? 0 : x == 11 ? e : x);
    }
    if (uf == u"AM") {
        const int soma = d.Soma(1, {9, 8, 7, 6, 5, 4, 3, 2});
        // For sums from 2 to 10 both branches give the same digit. They differ at 0, where 11 - 0
        // = 11 equals no digit, so a number of eight leading zeros is refused.
        const int digito = soma < 11 ? 11 - soma : Modulo11(soma);
        return d.Digito(9) == digito;
    }
    if (uf == u"BA")
        return Bahia(d);
    if (uf == u"CE" || uf == u"ES" || uf == u"PB" || uf == u"SC" || uf == u"SE")
        return NoveDigitos(d);
    if (uf == u"DF")
        return TrezeDigitos(d);
    if (uf == u"GO") {
        // The state's published rule also issues numbers beginning with 15.
        if (!PrefixoNumerico(d, {{10, 11}, {15, 15}, {20, 29}}))
            return false;
        // A rest of 1 gives 1 in the range of numbers below, 0 elsewhere; the number 11094402
        // was issued with either digit.
        const int resto = d.Soma(1, {9, 8, 7, 6, 5, 4, 3, 2}) % 11;
        const long long n = d.Numero(1, 8);
        int digito = resto == 0 ? 0 : 11 - resto;
        if (resto == 1)
            digito = n >= 10103105 && n <= 10119997 ? 1 : 0;
        // If the ninth digit is missing it reads as 0 and this returns true, but the read has set
        // the failure flag, so ValidaInscricaoEstadual still refuses the number.
        if (n == 11094402 && d.Digito(9) <= 1)
            return true;
        return d.Digito(9) == digito;
    }
    if (uf == u"MA")
        return d.Prefixo("12") && NoveDigitos(d);
    if (uf == u"MT") {
        // Leading zeros may have been left out: "123456789" is checked as "00123456789". The
        // number must be completed before any position is read, since padding moves the digits.
        d.Completa(11);
        return d.Digito(11) == Modulo11(d.Soma(1, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    }
    if (uf == u"MS")
        return PrefixoNumerico(d, {{28, 28}, {50, 50}}) && NoveDigitos(d);
    if (uf == u"MG")
        return MinasGerais(d);
    if (uf == u"PA")
        return PrefixoNumerico(d, {{15, 15}, {75, 79}}) && NoveDigitos(d);
    if (uf == u"PR")
        return d.Digito(9) == Modulo11(d.Soma(1, {3, 2, 7, 6, 5, 4, 3, 2})) &&
               d.Digito(10) == Modulo11(d.Soma(1, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
    if (uf == u"PE")
        return Pernambuco(d);
    if (uf == u"PI") {
        d.Completa(9);
        return NoveDigitos(d);
    }
    if (uf == u"RJ") {
        d.Completa(8);
        return d.Digito(8) == Modulo11(d.Soma(1, {2, 7, 6, 5, 4, 3, 2}));
    }
    if (uf == u"RN") {
        if (!d.Prefixo("20"))
            return false;
        const int n = d.Tamanho();
        int soma = 0;
        // The weights run from the length down to 2, so one loop serves different lengths: 9 to 2
        // for nine digits, 10 to 2 for ten. The last digit is the check digit and stays out of the
        // sum.
        for (int i = 1; i < n; ++i)
            soma += d.Digito(i) * (n + 1 - i);
        const int resto = soma * 10 % 11;
        return d.Digito(n) == (resto == 10 ? 0 : resto);
    }
    if (uf == u"RS") {
        d.Completa(10);
        return d.Digito(10) == Modulo11(d.Soma(1, {2, 9, 8, 7, 6, 5, 4, 3, 2}));
    }
    if (uf == u"RO")
        return Rondonia(d);
    // This rule uses rising weights and modulo 9: for "24000000" the sum is 2 * 1 + 4 * 2 = 10,
    // the rest is 1, and "240000001" passes.
    if (uf == u"RR")
        return d.Prefixo("24") && d.Digito(9) == d.Soma(1, {1, 2, 3, 4, 5, 6, 7, 8}) % 9;
    if (uf == u"SP")
        return SaoPaulo(d);
    if (uf == u"TO")
        return Tocantins(d);
    // The state codes above are compared in upper case, so a lower-case code also arrives here and
    // passes.
    return true;
}

} // namespace

// Returns 0 for a valid registration and 1 for an invalid one, so the result must not be used as a
// plain true or false. An empty text is invalid, while "ISENTO" is valid for every state.
int ValidaInscricaoEstadual(const QString &inscricao, const QString &uf)
{
    if (inscricao.isEmpty())
        return 1;
    if (RemoveEspacos(inscricao) == u"ISENTO")
        return 0;
    QString d;
    // Punctuation is dropped, so "123.456.789" is checked as "123456789". The "P" is kept because
    // São Paulo's rule needs it; in other rules it fails as a digit wherever it is read.
    for (QChar c : inscricao)
        if ((c >= u'0' && c <= u'9') || c == u'P')
            d += c;
    if (d.isEmpty())
        return 1;
    Inscricao numero(d);
    const bool valida = RegraEstado(numero, uf);
    // The flag is asked after the rule has run, because the reads inside the rule set it. A rule
    // that returned true from digits that were not there is overruled here.
    return valida && !numero.Falhou() ? 0 : 1;
}

// ---- E-mail ------------------------------------------------------------------------------

namespace {

bool CaractereEmailValido(QChar c)
{
    // ASCII only: an accented letter or a "+" is refused.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'-' || c == u'.';
}

} // namespace

bool CaracteresEmailValidos(const QString &texto)
{
    // An empty text passes, so ValidaEmail checks for emptiness and length itself.
    for (QChar c : texto)
        if (!CaractereEmailValido(c))
            return false;
    return true;
}

bool ValidaEmail(const QString &email)
{
    // A blank address is accepted as "not filled in"; a caller that needs an address must test for
    // that separately.
    if (RemoveEspacos(email).isEmpty())
        return true;
    // The first "@" splits the address. A second one stays in the domain and is refused by the
    // character check at the end.
    const qsizetype arroba = email.indexOf(u'@');
    if (arroba < 0)
        return false;
    const QString local = email.left(arroba);
    const QString dominio = email.mid(arroba + 1);
    // The domain needs at least five characters: "a.com" is just long enough, "x.io" is not.
    if (local.isEmpty() || dominio.size() < 5)
        return false;
    const qsizetype ponto = dominio.indexOf(u'.');
    // At least two characters must follow the first dot: "ab.cd" passes, "abc.d" does not.
    if (ponto < 0 || ponto + 1 > dominio.size() - 2)
        return false;
    return CaracteresEmailValidos(local) && CaracteresEmailValidos(dominio);
}

// ---- Text --------------------------------------------------------------------------------

void FormataCNPJ(QString &texto)
{
    const QString digitos = SomenteNumeros(texto);
    // Raised before the assignment, so on failure the caller's text stays as it was.
    if (digitos.isEmpty())
        throw EConvertError(QStringLiteral("'%1' não é um número válido").arg(texto));
    const QString n = Documento14Digitos(digitos);
    // Cuts the fourteen digits as 2, 3, 3, 4 and 2: "12345678000195" becomes "12.345.678/0001-95".
    texto = n.mid(0, 2) + u'.' + n.mid(2, 3) + u'.' + n.mid(5, 3) + u'/' + n.mid(8, 4) + u'-' +
            n.mid(12, 2);
}

QString LimpaCMC7(const QString &texto)
{
    QString result = texto;
    for (QChar c : {u'!', u':', u'<', u'>', u'?', u'Ç', u'ç'})
        result.remove(c);
    return result;
}

QString NomeArquivoValido(const QString &texto)
{
    QString result = texto;
    // One character is replaced by one, so the length stays the same: "A/B:C" becomes "A-B-C".
    // Dots are kept, so callers that build a path must refuse "." and ".." themselves.
    for (QChar &c : result)
        if (QStringView(u"\"*/:<>?\\|").contains(c))
            c = u'-';
    return result;
}

TColor HexParaCor(const QString &texto)
{
    auto byte = [&texto](int posicao) {
        bool ok = false;
        const QString par = texto.mid(posicao, 2);
        // The character test comes before toInt because toInt also accepts blanks and signs: " 1"
        // or "+1" would otherwise count as a valid pair. A text that is too short gives a short
        // pair and raises.
        const int valor = par.size() == 2 && par[0].isLetterOrNumber() && par[1].isLetterOrNumber()
                              ? par.toInt(&ok, 16)
                              : 0;
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' não é um valor hexadecimal válido").arg(par));
        return valor;
    };
    // The first pair goes into the lowest byte: "FF8000" gives 255 + 128 * 256 + 0 = 33023.
    // Characters after the sixth are not read.
    return TColor(byte(0) + byte(2) * 256 + byte(4) * 65536);
}

QString SubstituiTexto(const QString &texto, const QString &antigo, const QString &novo)
{
    // An empty search text is found at every position without moving forward, so the loop below
    // would never end.
    if (antigo.isEmpty())
        return texto;
    QString result;
    qsizetype inicio = 0;
    for (;;) {
        const qsizetype achado = texto.indexOf(antigo, inicio);
        if (achado < 0)
            break;
        result += QStringView(texto).mid(inicio, achado - inicio);
        result += novo;
        // The search goes on behind the match in the original text, so the new text is not
        // searched again: replacing "a" by "aa" in "aba" gives "aabaa".
        inicio = achado + antigo.size();
    }
    result += QStringView(texto).mid(inicio);
    return result;
}

bool PermiteAcesso(const QString &, const QString &)
{
    return true;
}

QVariant ValorCondicional(const QVariant &condicao, const QVariant &a, const QVariant &b)
{
    // Both values have already been evaluated by the caller, so this does not shield an expression
    // that would fail, as the ?: operator does.
    return condicao.toBool() ? a : b;
}

namespace orlex::frame {

QString AtivaBlocosTexto(const QString &sql, const QStringList &nomes, bool ativa)
{
    QString texto = sql;
    for (const QString &nome : nomes) {
        const QString abreAtivo = QStringLiteral("/*") + nome + QStringLiteral("(I)*/");
        const QString fechaAtivo = QStringLiteral("/*") + nome + QStringLiteral("(F)*/");
        const QString abreInativo = QStringLiteral("/*") + nome + QStringLiteral("(R)");
        const QString fechaInativo = nome + QStringLiteral("(R)*/");
        // From here on the loop knows only "searched" and "new" markers, so both directions share
        // the same code.
        const QString &abreProcura = ativa ? abreInativo : abreAtivo;
        const QString &fechaProcura = ativa ? fechaInativo : fechaAtivo;
        const QString &abreNovo = ativa ? abreAtivo : abreInativo;
        const QString &fechaNovo = ativa ? fechaAtivo : fechaInativo;
        for (;;) {
            // The rewritten block no longer carries the searched marker, so each pass finds the
            // next block and the loop ends. An opening without its closing marker stops the work
            // on this name and leaves the rest unchanged.
            const qsizetype abre = texto.indexOf(abreProcura);
            if (abre < 0)
                break;
            // A closing marker before the opening one is outside the format: only one after
            // the opening marker closes the block.
            const qsizetype fecha = texto.indexOf(fechaProcura, abre + abreProcura.size());
            if (fecha < 0)
                break;
            const qsizetype fim = fecha + fechaProcura.size();
            // Colons are doubled when a block is switched off and halved when it is switched on,
            // so :P survives a round trip. Only the text between the markers is changed.
            QString bloco = texto.mid(abre + abreProcura.size(), fecha - abre - abreProcura.size());
            if (ativa)
                bloco.replace(QStringLiteral("::"), QStringLiteral(":"));
            else
                bloco.replace(u':', QStringLiteral("::"));
            texto = texto.left(abre) + abreNovo + bloco + fechaNovo + texto.mid(fim);
        }
    }
    return texto;
}

namespace {

bool ParteNomeSql(QStringView parte)
{
    // A quoted part needs at least one character between its quotes and no further quote inside;
    // other characters, blanks and dots included, are allowed there.
    if (parte.size() >= 3 && parte.front() == u'"' && parte.back() == u'"')
        return !parte.mid(1, parte.size() - 2).contains(u'"');
    // An unquoted part begins with a letter or "_" and goes on with letters, digits, "_", "$" or
    // "#", so an operator, a bracket or a semicolon is refused.
    if (parte.isEmpty() || !(parte[0].isLetter() || parte[0] == u'_'))
        return false;
    for (QChar c : parte)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'))
            return false;
    return true;
}

bool NomePontuado(QStringView nome)
{
    // Quoted parts may hold dots of their own: split outside quotes only.
    qsizetype inicio = 0;
    bool aspas = false;
    // Runs one step past the end so that the last part is checked like the ones before it.
    // "ORLEX.CONFIG" is checked as two parts; "A..B" fails on the empty one in the middle.
    for (qsizetype i = 0; i <= nome.size(); ++i) {
        if (i < nome.size() && nome[i] == u'"')
            aspas = !aspas;
        if (i == nome.size() || (nome[i] == u'.' && !aspas)) {
            if (!ParteNomeSql(nome.mid(inicio, i - inicio)))
                return false;
            inicio = i + 1;
        }
    }
    return !aspas;
}

} // namespace

bool NomeSqlValido(const QString &nome, bool aceitaApelido)
{
    // Words separated by blanks outside quotes: the name, and an alias where one is allowed.
    QStringList partes;
    QString parte;
    bool aspas = false;
    // A quoted name with blanks stays one word. Only the blank separates words; a tab remains in
    // its word and is refused later unless it is quoted.
    for (QChar c : nome.trimmed()) {
        if (c == u'"')
            aspas = !aspas;
        if (c == u' ' && !aspas) {
            if (!parte.isEmpty())
                partes << parte;
            parte.clear();
        } else {
            parte += c;
        }
    }
    if (!parte.isEmpty())
        partes << parte;
    // "ORLEX.T X" has two words and passes only where an alias is allowed. A quote left open is
    // refused at once, since the word borders could not be trusted.
    if (aspas || partes.isEmpty() || partes.size() > (aceitaApelido ? 2 : 1))
        return false;
    // The alias is a single part: "T A.B" is refused, while the name before it may have dots.
    if (partes.size() == 2 && !ParteNomeSql(partes[1]))
        return false;
    return NomePontuado(partes[0]);
}

QString EscolheNomeEstacao(const QString &nomeCliente, const QString &nomeComputador)
{
    const QString cliente = nomeCliente.trimmed();
    // The client's name is used only if it looks like a real one: not one of the two fixed texts,
    // at least four characters, and without "?" or "ÿ". "PC1" is too short, so the computer's name
    // is taken instead.
    const bool usaCliente = !cliente.isEmpty() && cliente != u"Console" &&
                            cliente != u"MS Sans Serif" && cliente.size() >= 4 &&
                            !cliente.contains(u'?') && !cliente.contains(u'ÿ');
    QString nome = usaCliente ? cliente : nomeComputador;
    for (QChar &c : nome)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return nome;
}

} // namespace orlex::frame

// ---- Files and workstation -----------------------------------------------------------------

QString PegaDiretorioTemp()
{
    // The temporary folder of the system is shared by every user: the routines work in a
    // folder of the user's own, as a per-user temporary folder is elsewhere.
    const QString pasta = QDir::tempPath() + QStringLiteral("/orlex-") + QString::number(getuid());
    const QByteArray nativo = QFile::encodeName(pasta);
    // A folder that already exists is no error here, because the check below decides whether it
    // can be used. With mode 0700 a new folder is open to its owner alone.
    if (mkdir(nativo.constData(), 0700) != 0 && errno != EEXIST)
        throw Exception(QStringLiteral("Não foi possível criar a pasta temporária %1").arg(pasta));
    struct stat info {};
    // lstat does not follow a symbolic link, so a link in the folder's place is not a directory
    // here and is refused. The folder must belong to this user and give no rights to others: mode
    // 0755 leaves 055 under the mask 077 and raises.
    if (lstat(nativo.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != getuid() || (info.st_mode & 077) != 0)
        throw Exception(
            QStringLiteral("A pasta temporária %1 não pertence só ao usuário").arg(pasta));
    // The final slash is part of the result; JuntaArquivosPDF appends the file name directly.
    return pasta + u'/';
}

QString PegaNomeModulo()
{
    Dl_info info{};
    // Asks for the module that contains this very function, so when the code is built into a
    // shared library the answer is the library, not the program that loaded it.
    if (dladdr(reinterpret_cast<void *>(&PegaNomeModulo), &info) == 0 || !info.dli_fname)
        return QString();
    const QString nome = QFile::decodeName(info.dli_fname);
    // The program itself is named as it was started; its real file is /proc/self/exe.
    if (!QFileInfo(nome).isAbsolute())
        return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return nome;
}

bool DllDisponivel(const QString &nomeDll)
{
    // Actually loads the library, so its start-up code runs, and false can also mean that
    // something it depends on is missing.
    QLibrary biblioteca(nomeDll);
    if (!biblioteca.load())
        return false;
    biblioteca.unload();
    return true;
}

namespace {

bool ManipuladorPadrao(const QString &verbo, const QString &arquivo)
{
    // "print" and "url" have their own routes; any other verb opens the file with the desktop's
    // program.
    if (verbo == u"print")
        return orlex::report::SpoolFile(arquivo, QString(), 1, nullptr);
    if (verbo == u"url")
        return orlex::report::OpenUrlWithDesktop(QUrl(arquivo));
    return orlex::report::OpenWithDesktop(arquivo);
}

orlex::frame::TManipuladorArquivo &ManipuladorArquivo()
{
    // Created on first use, so it is ready whenever it is first asked for. The reference lets
    // SetManipuladorArquivo replace the handler in place.
    static orlex::frame::TManipuladorArquivo manipulador = ManipuladorPadrao;
    return manipulador;
}

bool EntregaArquivo(const QString &verbo, const QString &arquivo)
{
    // Folders and missing files are refused before the handler sees them. It receives an absolute
    // path, so the result does not depend on the current folder of a program it starts.
    const QFileInfo info(arquivo);
    if (arquivo.isEmpty() || !info.isFile())
        return false;
    return ManipuladorArquivo()(verbo, info.absoluteFilePath());
}

} // namespace

namespace orlex::frame {

void SetManipuladorArquivo(TManipuladorArquivo manipulador)
{
    // An empty handler restores the default, so the stored one can always be called.
    ManipuladorArquivo() =
        manipulador ? std::move(manipulador) : TManipuladorArquivo(ManipuladorPadrao);
}

} // namespace orlex::frame

bool AbreArquivo(const QString &arquivo)
{
    return EntregaArquivo(QStringLiteral("open"), arquivo);
}

bool ImprimeArquivo(const QString &arquivo)
{
    return EntregaArquivo(QStringLiteral("print"), arquivo);
}

bool AbreEnderecoWeb(const QString &endereco)
{
    const QUrl url(endereco);
    const QString esquema = url.scheme().toLower();
    // Only http and https addresses with a host go on; a local file address or one typed without
    // its scheme gives false.
    if (!url.isValid() || (esquema != u"http" && esquema != u"https") || url.host().isEmpty())
        return false;
    // Calls the handler directly, because EntregaArquivo accepts existing files only.
    return ManipuladorArquivo()(QStringLiteral("url"), url.toString(QUrl::FullyEncoded));
}

QString JuntaArquivosPDF(const QStringList &arquivos, const QString &nomeArquivo)
{
    // Separators become "-", so the name cannot lead into another folder. An empty name, "." and
    // ".." have no character to replace and are refused on their own.
    const QString nome = NomeArquivoValido(nomeArquivo);
    if (nome.isEmpty() || nome == u"." || nome == u"..")
        throw Exception(QStringLiteral("Nome de arquivo inválido: \"%1\"").arg(nomeArquivo));
    if (arquivos.isEmpty())
        throw Exception(QStringLiteral("Nenhum arquivo PDF para juntar."));
    const QString saida = PegaDiretorioTemp() + nome;

    // The merged file is written beside the output under a name of its own and then renamed,
    // so that an input may also be the output and a failed merge leaves nothing half written.
    QTemporaryFile temporario(saida + QStringLiteral(".XXXXXX"));
    if (!temporario.open())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1").arg(saida));
    // Closing keeps the file and its reserved name; the merge then writes to it by name. If
    // anything below raises, the object's destructor removes it.
    temporario.close();
    try {
        orlex::frame::MergePdfFiles(arquivos, temporario.fileName());
    } catch (const std::exception &e) {
        throw Exception(QStringLiteral("Não foi possível juntar os arquivos PDF: %1")
                            .arg(QString::fromLocal8Bit(e.what())));
    }
    // The rename does not replace an existing file, so the old output is removed first, and only
    // after the merge has succeeded.
    QFile::remove(saida);
    if (!temporario.rename(saida))
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1").arg(saida));
    // The object now stands for the renamed file, and without this its destructor would delete the
    // finished result.
    temporario.setAutoRemove(false);
    return saida;
}

QString PegaNomeEstacao()
{
    // The name of this computer: as the database session was told it, else the host's own
    // short name (at most 15 characters, as workstation names are kept).
    QString computador;
    // The session is asked only if the database object exists and has a handle, that is, once
    // there is something to ask.
    if (TDatabase *base = TDatabase::Find(BaseDados); base && base->Handle())
        computador = base->Handle()->Context().Workstation.trimmed();
    // The name is cut at the first dot before it is shortened to 15 characters, so a domain never
    // takes up part of it.
    if (computador.isEmpty())
        computador = QSysInfo::machineHostName().section(u'.', 0, 0).left(15);
    // The ClientName variable has priority, but EscolheNomeEstacao falls back to the computer's
    // name when that value is missing or unusable.
    return orlex::frame::EscolheNomeEstacao(qEnvironmentVariable("ClientName"), computador);
}

// ---- Grid export and pictures --------------------------------------------------------------

namespace {

QString EscolhePadrao(const QString &titulo, const QString &filtro)
{
    // The dialog's own overwrite question is turned off because PegaArquivoExportacao asks it,
    // after the extension has been added.
    return QFileDialog::getSaveFileName(nullptr, titulo, QString(), filtro, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString EscolheAbrirPadrao(const QString &titulo, const QString &filtro)
{
    return QFileDialog::getOpenFileName(nullptr, titulo, QString(), filtro);
}

orlex::frame::TEscolheArquivo &EscolheArquivoAbrirAtual()
{
    static orlex::frame::TEscolheArquivo escolhe = EscolheAbrirPadrao;
    return escolhe;
}

orlex::frame::TEscolheArquivo &EscolheArquivo()
{
    static orlex::frame::TEscolheArquivo escolhe = EscolhePadrao;
    return escolhe;
}

// The display format of a number column as a spreadsheet number format (",0.00" is
// "#,##0.00"); empty for none.
QString FormatoNumero(const QString &formato)
{
    if (formato.isEmpty())
        return QString();
    QString f = formato;
    // Only a leading comma is rewritten; a format such as "0.000" goes through unchanged.
    if (f.startsWith(u','))
        f = QStringLiteral("#,##") + f.mid(1);
    return f;
}

} // namespace

namespace orlex::frame {

void SetEscolheArquivo(TEscolheArquivo escolhe)
{
    // An empty function brings back the standard dialog.
    EscolheArquivo() = escolhe ? std::move(escolhe) : TEscolheArquivo(EscolhePadrao);
}

QString EscolheArquivoSalvar(const QString &titulo, const QString &filtro)
{
    return EscolheArquivo()(titulo, filtro);
}

void SetEscolheArquivoAbrir(TEscolheArquivo escolhe)
{
    EscolheArquivoAbrirAtual() = escolhe ? std::move(escolhe) : TEscolheArquivo(EscolheAbrirPadrao);
}

QString EscolheArquivoAbrir(const QString &titulo, const QString &filtro)
{
    return EscolheArquivoAbrirAtual()(titulo, filtro);
}

void GravaPlanilhaXlsx(const QString &arquivo, TDataSet *dados,
                       const std::vector<TColunaExportacao> &colunas)
{
    // Numbers in the column's display format, dates and times by their type.
    std::vector<orlex::report::TSheetColumn> planilha;
    for (const TColunaExportacao &coluna : colunas) {
        // A column without a field is allowed: it keeps its title and gets no number format.
        orlex::report::TSheetColumn c{coluna.Titulo, coluna.Campo,
                                      orlex::report::CellKindOf(coluna.Campo), QString()};
        if (coluna.Campo && orlex::db::IsNumericType(coluna.Campo->DataType()))
            c.NumberFormat = FormatoNumero(coluna.Campo->DisplayFormat());
        else if (coluna.Campo && orlex::db::IsDateType(coluna.Campo->DataType()))
            c.NumberFormat = orlex::report::DateFormatOf(coluna.Campo);
        planilha.push_back(std::move(c));
    }
    orlex::report::WriteXlsx(arquivo, QString(), dados, planilha, true);
}

void ExportaColunasExcel(TDataSet *dados, const std::vector<TColunaExportacao> &colunas)
{
    // An empty name means that the user cancelled or refused to overwrite, so the export ends
    // without a message.
    const QString arquivo = PegaArquivoExportacao();
    if (arquivo.isEmpty())
        return;
    // Only the open spreadsheet format is written (no writer of the old binary one).
    if (QFileInfo(arquivo).suffix().toUpper() != u"XLSX")
        throw Exception(QStringLiteral("Extensão de arquivo não suportada!"));
    GravaPlanilhaXlsx(arquivo, dados, colunas);
    // Reached only when the writing has returned without an exception.
    MessageDlg(QStringLiteral("Exportação do grid concluída."), mtInformation, {mbOK}, 0);
}

} // namespace orlex::frame

void ExportaGridExcel(TDBGrid *grid)
{
    std::vector<orlex::frame::TColunaExportacao> colunas;
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        TColumn *coluna = grid->Columns(i);
        // Hidden columns are left out, and the others keep the grid's order. The grid must not be
        // null.
        if (coluna->Visible())
            colunas.push_back({coluna->Title(), coluna->Field()});
    }
    orlex::frame::ExportaColunasExcel(grid->DataSet(), colunas);
}

QString PegaArquivoExportacao()
{
    QString arquivo = EscolheArquivo()(QStringLiteral("Exportar dados do grid"),
                                       QStringLiteral("Excel XLSX (*.xlsx)"));
    if (arquivo.isEmpty())
        return QString();
    // The extension is added before the existence test, so "dados" is tested as "dados.xlsx", the
    // name that will be written.
    if (QFileInfo(arquivo).suffix().isEmpty())
        arquivo += QStringLiteral(".xlsx");
    if (QFileInfo::exists(arquivo) &&
        MessageDlg(QStringLiteral("Arquivo já existe. Deseja substituí-lo?"), mtConfirmation,
                   {mbYes, mbNo}, 0) != mrYes)
        return QString();
    return arquivo;
}

void CarregaImagemCampo(TQuery *query, const QString &campo, const QString &arquivo)
{
    // Outside edit or insert the call does nothing and gives no message, so the caller must put
    // the record in edit first.
    if (query->State() != dsEdit && query->State() != dsInsert)
        return;
    QByteArray jpeg;
    // The field is to hold JPEG data: a file with the BMP extension is converted, any other must
    // already decode as JPEG, whatever its extension. A PNG therefore raises.
    if (QFileInfo(arquivo).suffix().toUpper() == u"BMP") {
        QImage imagem;
        if (!imagem.load(arquivo, "BMP"))
            throw Exception(QStringLiteral("Não foi possível ler a imagem %1").arg(arquivo));
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!imagem.save(&buffer, "JPG"))
            throw Exception(QStringLiteral("Não foi possível converter a imagem %1").arg(arquivo));
    } else {
        QFile file(arquivo);
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Não foi possível ler a imagem %1").arg(arquivo));
        // A JPEG is stored exactly as read and is decoded only as a check, so it loses no quality
        // by a second compression.
        jpeg = file.readAll();
        if (QImage::fromData(jpeg, "JPG").isNull())
            throw Exception(QStringLiteral("A imagem %1 não é JPEG").arg(arquivo));
    }
    // Set last, so a file that cannot be read or converted leaves the field as it was. The record
    // still has to be posted by the caller.
    query->FieldByName(campo)->SetAsBytes(jpeg);
}
