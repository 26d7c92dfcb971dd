#include "receivables/U_Recebimento_Titulo.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_Recebimento_Titulo, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(Combo_CriterioChange), ORLEX_HANDLER(B_ExecutaClick),
               ORLEX_HANDLER(E_ChaveExit), ORLEX_HANDLER(E_Tipo_BaixaExit),
               ORLEX_HANDLER(b_baixarClick), ORLEX_HANDLER(DBGrid1CellClick))

namespace {

const QStringList SqlTituloAberto = {
    QStringLiteral("SELECT 0 \"check\", V.*,"),
    QStringLiteral("       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(V.SEQUENCIAL_TITULO_RECEBER,"
                   " :DATA_BASE) VALOR_MULTA,"),
    QStringLiteral("       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_MORA(V.SEQUENCIAL_TITULO_RECEBER,"
                   " :DATA_BASE) VALOR_MORA,"),
    QStringLiteral("       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO("
                   "V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_ATUALIZADO,"),
    QStringLiteral("       ET.CODIGO_ESPECIE, SUBSTR(C.RAZAO_SOCIAL, 1, 40) DESCRICAO"),
    QStringLiteral("  FROM ORLEX_FIN.V_TITULO_RECEBER_ABERTO V"),
    QStringLiteral("  LEFT JOIN ORLEX_FIN.ESPECIE_TITULO ET"),
    QStringLiteral("    ON ET.SEQUENCIAL_ESPECIE_TITULO = V.SEQUENCIAL_ESPECIE_TITULO"),
    QStringLiteral("  LEFT JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = V.CODIGO_CLIENTE"),
    QStringLiteral(" WHERE V.CODIGO_EMPRESA_LOCAL = :LOCAL"),
    QStringLiteral("   AND ORLEX.PERMISSAO_EMPRESA(V.CODIGO_EMPRESA) = 1"),
};

} // namespace

TF_Recebimento_Titulo::TF_Recebimento_Titulo(TComponent *owner) : TF_Single_Form(owner)
{
    Q_Titulo_Aberto = orlex::frame::NovaConsulta(this, "Q_Titulo_Aberto", SqlTituloAberto);
    Q_Titulo_Aberto->SetCachedUpdates(true);
    DS_Titulo_Aberto = new TDataSource(this);
    DS_Titulo_Aberto->SetName(QStringLiteral("DS_Titulo_Aberto"));
    DS_Titulo_Aberto->SetDataSet(Q_Titulo_Aberto);
    Q_Local = orlex::frame::NovaConsulta(
        this, "Q_Local",
        {QStringLiteral("SELECT CODIGO_EMPRESA, '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' ||"
                        " RAZAO_SOCIAL NOME"),
         QStringLiteral("  FROM ORLEX_FIS.EMPRESA"),
         QStringLiteral(" WHERE ORLEX.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1"),
         QStringLiteral(" ORDER BY 2")});
}

void TF_Recebimento_Titulo::FormCreate(TObject *Sender)
{
    TF_Single_Form::FormCreate(Sender);
    Combo_Criterio->SetItems({QStringLiteral("Chave"), QStringLiteral("Número Título"),
                              QStringLiteral("Cliente"), QStringLiteral("Período"),
                              QStringLiteral("Código Barras"), QStringLiteral("Representante")});
}

void TF_Recebimento_Titulo::FormShow(TObject *Sender)
{
    TF_Single_Form::FormShow(Sender);
    PageControl1->SetActivePage(TS_Pendentes);
    Q_Local->Close();
    Q_Local->Open();
    QStringList nomes;
    FLocais.clear();
    for (Q_Local->First(); !Q_Local->Eof(); Q_Local->Next()) {
        nomes << Q_Local->FieldByName(QStringLiteral("NOME"))->AsString();
        FLocais << Q_Local->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat();
    }
    Q_Local->Close();
    Combo_Local->SetItems(nomes);
    const int atual = FLocais.indexOf(QVariant(PegaEmpresa().toDouble()));
    Combo_Local->SetItemIndex(atual >= 0 ? atual : (nomes.isEmpty() ? -1 : 0));
    Data_Base->SetDate(Date());
    Combo_Criterio->SetItemIndex(0);
    Combo_CriterioChange(Combo_Criterio);
    b_baixar->SetEnabled(false);
}

double TF_Recebimento_Titulo::Local() const
{
    const int i = Combo_Local->ItemIndex();
    return i >= 0 && i < FLocais.size() ? FLocais[i].toDouble() : 0;
}

QString TF_Recebimento_Titulo::Criterio() const
{
    const int i = Combo_Criterio->ItemIndex();
    return i >= 0 ? Combo_Criterio->Items().value(i) : QString();
}

void TF_Recebimento_Titulo::Combo_CriterioChange(TObject *)
{
    clausula_in_titulo.clear();
    Q_Titulo_Aberto->Close();
    FMarcas.clear();
    const QString c = Criterio();
    const bool porChave = c == u"Chave" || c == u"Número Título" || c == u"Código Barras";
    const bool porCodigo = c == u"Cliente" || c == u"Representante";
    const bool porPeriodo = c == u"Período";
    E_Chave->SetVisible(porChave);
    E_Chave->SetText(QString());
    E_Codigo->SetVisible(porCodigo);
    E_Codigo->SetText(QString());
    L_Nome->SetVisible(porCodigo);
    L_Nome->SetCaption(QString());
    E_Mes->SetVisible(porCodigo);
    Data_Inicial->SetVisible(porPeriodo);
    Data_Final->SetVisible(porPeriodo);
    Data_Inicial->SetText(QString());
    Data_Final->SetText(QString());
    B_Executa->SetVisible(porCodigo || porPeriodo);
}

void TF_Recebimento_Titulo::AbreTitulos(const QString &condicao,
                                        const QHash<QString, QVariant> &params)
{
    FUltimaCondicao = condicao;
    FUltimosParametros = params;
    Q_Titulo_Aberto->Close();
    QStringList sql = SqlTituloAberto;
    sql << condicao << QStringLiteral(" ORDER BY V.DATA_VENCIMENTO, V.NUMERO_TITULO");
    Q_Titulo_Aberto->SQL()->SetText(sql.join(u'\n'));
    Q_Titulo_Aberto->ParamByName(QStringLiteral("DATA_BASE"))->SetAsDateTime(Data_Base->Date());
    Q_Titulo_Aberto->ParamByName(QStringLiteral("LOCAL"))->SetAsFloat(Local());
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        Q_Titulo_Aberto->ParamByName(it.key())->SetValue(it.value());
    Q_Titulo_Aberto->Open();
    for (const char *coluna : {"VALOR", "VALOR_ABERTO", "VALOR_ATUALIZADO", "VALOR_MULTA",
                               "VALOR_MORA"})
        if (TField *campo = Q_Titulo_Aberto->FindField(QLatin1String(coluna)))
            campo->SetDisplayFormat(QStringLiteral("##,###,##0.00"));
    FMarcas.clear();
}

void TF_Recebimento_Titulo::Reativa()
{
    if (!FUltimaCondicao.isNull())
        AbreTitulos(FUltimaCondicao, FUltimosParametros);
}

void TF_Recebimento_Titulo::B_ExecutaClick(TObject *)
{
    const QString c = Criterio();
    if (c == u"Cliente" || c == u"Representante") {
        const double codigo = E_Codigo->Text().trimmed().toDouble();
        if (codigo == 0) {
            Q_Titulo_Aberto->Close();
            return;
        }
        const int mes = E_Mes->Text().trimmed().toInt();
        AbreTitulos(QStringLiteral("   AND V.%1 = :CODIGO"
                                   "   AND (:MES = '00' OR TO_CHAR(V.DATA_VENCIMENTO, 'MM') = :MES)")
                        .arg(c == u"Cliente" ? QStringLiteral("CODIGO_CLIENTE")
                                             : QStringLiteral("CODIGO_REPRESENTANTE")),
                    {{QStringLiteral("CODIGO"), codigo},
                     {QStringLiteral("MES"), QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0'))}});
    } else {
        if (Data_Final->Date() < Data_Inicial->Date()) {
            MessageDlg(QStringLiteral("Data Inicial não pode ser maior que Data Final !"),
                       mtInformation, {mbOK}, 0);
            Data_Inicial->SetText(QString());
            Data_Inicial->SetFocus();
            return;
        }
        AbreTitulos(QStringLiteral("   AND V.DATA_VENCIMENTO BETWEEN :INICIO AND :FIM"),
                    {{QStringLiteral("INICIO"), Data_Inicial->Date()},
                     {QStringLiteral("FIM"), Data_Final->Date()}});
    }
    PageControl1->SetActivePage(TS_Pendentes);
}

void TF_Recebimento_Titulo::E_ChaveExit(TObject *)
{
    const QString c = Criterio();
    const QString texto = E_Chave->Text().trimmed();
    if (texto.isEmpty() || (c == u"Chave" && texto.toDouble() == 0))
        return;
    QString coluna = QStringLiteral("SEQUENCIAL_TITULO_RECEBER");
    QString aberto = QStringLiteral(" AND DATA_BAIXA IS NULL");
    QString mensagem = QStringLiteral("Título receber inexistente nesta empresa ou já liquidado !");
    QVariant valor = texto.toDouble();
    if (c == u"Número Título") {
        coluna = QStringLiteral("NUMERO_TITULO");
        valor = texto;
        mensagem = QStringLiteral("Título receber inexistente nesta empresa ou já liquidado!");
    } else if (c == u"Código Barras") {
        coluna = QStringLiteral("NUMERO_TITULO_BANCO");
        valor = texto;
        aberto.clear();
        mensagem = QStringLiteral("Título receber inexistente nesta empresa!");
    }
    auto q = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM ORLEX_FIN.TITULO_RECEBER"),
         QStringLiteral(" WHERE %1 = :VALOR AND CODIGO_EMPRESA_LOCAL = :LOCAL%2").arg(coluna, aberto),
         QStringLiteral(" ORDER BY SEQUENCIAL_TITULO_RECEBER")});
    q->ParamByName(QStringLiteral("VALOR"))->SetValue(valor);
    q->ParamByName(QStringLiteral("LOCAL"))->SetAsFloat(Local());
    q->Open();
    if (q->IsEmpty()) {
        MessageDlg(mensagem, mtInformation, {mbOK}, 0);
        E_Chave->SetFocus();
        return;
    }
    const QString chave = QString::number(q->Fields(0)->AsFloat(), 'f', 0);
    QStringList chaves = clausula_in_titulo.isEmpty() ? QStringList()
                                                      : clausula_in_titulo.split(u',');
    if (!chaves.contains(chave))
        chaves << chave;
    clausula_in_titulo = chaves.join(u',');
    // the picked keys are digits only: each is bound as a value of the list
    QStringList binds;
    QHash<QString, QVariant> params;
    for (int i = 0; i < chaves.size(); ++i) {
        binds << QStringLiteral(":K%1").arg(i);
        params.insert(QStringLiteral("K%1").arg(i), chaves[i].toDouble());
    }
    AbreTitulos(QStringLiteral("   AND V.SEQUENCIAL_TITULO_RECEBER IN (%1)").arg(binds.join(u',')),
                params);
    E_Chave->SetText(QString());
    E_Chave->SetFocus();
}

void TF_Recebimento_Titulo::E_Tipo_BaixaExit(TObject *)
{
    const int codigo = E_Tipo_Baixa->Text().trimmed().toInt();
    b_baixar->SetEnabled(false);
    v_tipo_baixa.clear();
    L_Tipo_Baixa->SetCaption(QString());
    if (codigo == 0)
        return;
    auto q = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT DESCRICAO, TIPO FROM ORLEX_FIN.TIPO_BAIXA"),
         QStringLiteral(" WHERE CODIGO_TIPO_BAIXA = :CODIGO AND RECEBER = 1"),
         QStringLiteral("   AND ORLEX_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(CODIGO_TIPO_BAIXA) = 1")});
    q->ParamByName(QStringLiteral("CODIGO"))->SetAsInteger(codigo);
    q->Open();
    if (q->IsEmpty()) {
        E_Tipo_Baixa->SetFocus();
        return;
    }
    L_Tipo_Baixa->SetCaption(q->FieldByName(QStringLiteral("DESCRICAO"))->AsString());
    v_tipo_baixa = q->FieldByName(QStringLiteral("TIPO"))->AsString().trimmed();
    if (QStringList{QStringLiteral("N"), QStringLiteral("D"), QStringLiteral("F"),
                    QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("V")}
            .contains(v_tipo_baixa)) {
        b_baixar->SetEnabled(true);
        return;
    }
    MessageDlg(QStringLiteral("Tipo de baixa inválida !\nSó serão permitidas os tipos de baixa "
                              "'Cheque Pré-Datado', 'Banco', 'Cancelamento', 'Desconto Folha', "
                              "'Conversão' e 'A Vista'."),
               mtInformation, {mbOK}, 0);
    E_Tipo_Baixa->SetFocus();
}

void TF_Recebimento_Titulo::DBGrid1CellClick(TColumn *Column)
{
    if (!Column || Column->FieldName().compare(QLatin1String("check"), Qt::CaseInsensitive) != 0 ||
        !Q_Titulo_Aberto->Active() || Q_Titulo_Aberto->IsEmpty())
        return;
    // a single settlement (letters "N", "D", "F") settles the selected row only
    if (v_tipo_baixa == u"N" || v_tipo_baixa == u"D" || v_tipo_baixa == u"F")
        return;
    const double chave =
        Q_Titulo_Aberto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    const bool marca = !FMarcas.contains(chave);
    if (marca)
        FMarcas.insert(chave);
    else
        FMarcas.remove(chave);
    Q_Titulo_Aberto->Edit();
    Q_Titulo_Aberto->FieldByName(QStringLiteral("check"))->SetAsInteger(marca ? 1 : 0);
    Q_Titulo_Aberto->Post();
}

QVector<double> TF_Recebimento_Titulo::Marcados() const
{
    QVector<double> chaves;
    if (!Q_Titulo_Aberto->Active())
        return chaves;
    const TBookmark linha = Q_Titulo_Aberto->GetBookmark();
    for (Q_Titulo_Aberto->First(); !Q_Titulo_Aberto->Eof(); Q_Titulo_Aberto->Next()) {
        const double chave =
            Q_Titulo_Aberto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
        if (FMarcas.contains(chave))
            chaves << chave;
    }
    Q_Titulo_Aberto->GotoBookmark(linha);
    return chaves;
}

void TF_Recebimento_Titulo::b_baixarClick(TObject *)
{
    orlex::receivables::PedidoBaixa p;
    p.TipoBaixa = E_Tipo_Baixa->Text().trimmed().toInt();
    if (Q_Titulo_Aberto->Active() && !Q_Titulo_Aberto->IsEmpty())
        p.TituloAtual =
            Q_Titulo_Aberto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    p.Marcados = Marcados();
    const QString c = Criterio();
    p.MarcaAtual = c == u"Chave" || c == u"Número Título" || c == u"Código Barras";
    p.DataBase = Data_Base->Date();
    p.Empresa = Local();
    p.DevolucaoIntegral = devolucao_integral;
    TDatabase *banco = TDatabase::Find(QStringLiteral("Data_Base"));
    const orlex::receivables::ResultadoBaixa r = orlex::receivables::Baixa(*banco->Handle(), p);
    if (r.Resultado == orlex::receivables::ResultadoBaixa::Situacao::Recusado) {
        if (!r.Mensagem.isEmpty())
            MessageDlg(r.Mensagem,
                       r.Aviso ? mtWarning
                               : (r.Letra == u"V" ? mtError : mtInformation),
                       {mbOK}, 0);
        if (p.TipoBaixa == 0) {
            b_baixar->SetEnabled(false);
            E_Tipo_Baixa->SetFocus();
        }
        return;
    }
    Reativa();
}
