/*
 * Finds Brazilian postcodes through a SOAP service and keeps the local city and CEP tables
 * supplied with what it finds. Consulta asks for one CEP, copies the first hit into Dados and
 * calls SincronizaTabelas to add missing rows. The search button fills the in-memory dataset CDS
 * with the hits for an address, and Pesquisa passes the chosen row's CEP to Consulta once the
 * window closes with OK. Both ways therefore leave their result in Dados.
 */
#include "partners/U_CEP.h"

#include "frame/U_Funcoes.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Settings.h"

ORLEX_HANDLERS(TF_CEP, ORLEX_HANDLER(B_LocalizaClick), ORLEX_HANDLER(B_OKClick),
               ORLEX_HANDLER(B_CancelaClick), ORLEX_HANDLER(cxGrid1DBTableView1DblClick),
               ORLEX_HANDLER(Pesquisar1Click), ORLEX_HANDLER(OK1Click),
               ORLEX_HANDLER(Cancela1Click))

TF_CEP *F_CEP = nullptr;

namespace {

// Expects the digits without a hyphen: "01310100" becomes "01310-100". Texts under six characters
// come back unchanged, as nothing would follow the hyphen.
QString CepDoServicoComHifen(const QString &cep)
{
    return cep.size() < 6 ? cep : cep.left(5) + u'-' + cep.mid(5);
}

} // namespace

// Without a `chamador` the returned structure owns the HTTP client and the SOAP caller, so it must
// stay alive while Servico is in use. A `chamador` passed in is not owned by the structure, and
// the address is then not used.
TServicoCep PegaServicoCep(bool usaWsdl, const QString &endereco, TSoapCaller *chamador)
{
    TServicoCep s;
    QString url = endereco;
    if (url.isEmpty())
        url = SettingValue(QStringLiteral("cep/host")) +
              (usaWsdl ? QStringLiteral("/WS/ConsultaCepWS.dll/wsdl/ISDMCep")
                       : QStringLiteral("/WS/ConsultaCepWS.dll/soap/ISDMCep"));
    if (!chamador) {
        THttpSettings ajustes;
        ajustes.TimeoutMs = 30000;
        // The client is on the heap because the SOAP caller is built on a reference to it:
        // returning the structure moves the pointer, not the client.
        s.Cliente = std::make_unique<THttpClient>(ajustes);
        s.Chamador = std::make_unique<TSoapCaller>(WS_CEP::IntfInfo_ISDMCep, url, *s.Cliente);
        chamador = s.Chamador.get();
    }
    s.Servico = WS_CEP::GetISDMCep(*chamador);
    s.HashAut = SettingValue(QStringLiteral("cep/hash_aut"));
    s.Info = SettingValue(QStringLiteral("cep/info"));
    return s;
}

// Both components are created with the form as their owner. CriaCDS comes last because it needs
// CDS to exist.
TF_CEP::TF_CEP(TComponent *owner) : TForm(owner)
{
    CDS = new TClientDataSet(this);
    CDS->SetName(QStringLiteral("CDS"));
    DS = new TDataSource(this);
    DS->SetName(QStringLiteral("DS"));
    DS->SetDataSet(CDS);
    CriaCDS();
}

// Rebuilds the dataset empty and open. It runs before each refill, so the hits of an earlier
// search do not mix with the new ones.
void TF_CEP::CriaCDS()
{
    CDS->Close();
    CDS->FieldDefs().Clear();
    CDS->FieldDefs().Add(QStringLiteral("Cep"), ftString, 20);
    CDS->FieldDefs().Add(QStringLiteral("Endereco"), ftString, 100);
    CDS->FieldDefs().Add(QStringLiteral("Bairro"), ftString, 100);
    CDS->FieldDefs().Add(QStringLiteral("Municipio"), ftString, 100);
    CDS->FieldDefs().Add(QStringLiteral("Uf"), ftString, 20);
    CDS->CreateDataSet();
}

void TF_CEP::Inicializa()
{
    Dados = TDadosCEP{};
}

// Answers 0 when found, -1 for a malformed or unknown CEP and 9 when an exception was caught.
// Dados is to be read only after 0: a malformed CEP returns before it is cleared and leaves the
// previous result in place, and a failure may leave it partly filled.
int TF_CEP::Consulta(const QString &pCEP)
{
    // Only the length and the hyphen's place are tested, as in "01310-100"; the other characters
    // are not checked for being digits.
    if (pCEP.size() != 9 || pCEP[5] != u'-')
        return -1;
    try {
        Inicializa();
        const QString digitos = QString(pCEP).remove(5, 1);
        TServicoCep s = PegaServicoCep(false, QString(), nullptr);
        const WS_CEP::CepStructArray lista = s.Servico->ConsultaCep(s.HashAut, digitos, s.Info);
        // Dados was cleared above, so an unknown CEP leaves it blank.
        if (lista.isEmpty())
            return -1;
        // Further hits are ignored. The structure belongs to the list, so its fields are copied
        // before the list's items are deleted.
        const WS_CEP::CepStruct *c = lista.first();
        Dados.CodigoMunicipio = c->cod_munic();
        Dados.CEP = CepDoServicoComHifen(c->cep());
        Dados.Endereco = c->endereco();
        Dados.UF = c->uf();
        Dados.Municipio = c->nome_munic();
        Dados.Bairro = c->bairro();
        qDeleteAll(lista);
        // Inside the try block, so a database exception also ends in 9, although the service did
        // answer.
        SincronizaTabelas();
        return 0;
    } catch (const std::exception &) {
        return 9;
    }
}

// Expects Dados to be filled by Consulta. The city is settled first, because its id goes into the
// CEP row and is also left in Dados for the caller.
void TF_CEP::SincronizaTabelas()
{
    TQuery busca;
    busca.SetDatabaseName(QStringLiteral("Data_Base"));
    busca.SQL()->SetText(QStringLiteral("select id_cidade from ORLEX_FIN.CIDADE"
                                        " where uf = :UF and descricao = :DESCRICAO"));
    // The city is matched by state and exact name, not by its IBGE code, so a different spelling
    // from the service adds a new city.
    busca.ParamByName(QStringLiteral("UF"))->SetAsString(Dados.UF);
    busca.ParamByName(QStringLiteral("DESCRICAO"))->SetAsString(Dados.Municipio);
    busca.Open();
    // The value is copied out before the query closes; no row and a null id are treated alike.
    const QVariant cidade = busca.IsEmpty() ? QVariant() : busca.Fields(0)->Value();
    busca.Close();
    TQuery q;
    q.SetDatabaseName(QStringLiteral("Data_Base"));
    if (!cidade.isNull()) {
        Dados.IDCidade = cidade.toDouble();
    } else {
        // The new sequence number serves as both id_cidade and codigo, since :ID stands twice in
        // the insert.
        Dados.IDCidade = PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_CIDADE"));
        q.SQL()->SetText(
            QStringLiteral("insert into ORLEX_FIN.CIDADE (id_cidade, codigo, descricao,"
                           " uf, codigo_municipio_ibge) values (:ID, :ID, :DESCRICAO,"
                           " :UF, :IBGE)"));
        q.ParamByName(QStringLiteral("ID"))->SetAsFloat(Dados.IDCidade);
        q.ParamByName(QStringLiteral("DESCRICAO"))->SetAsString(Dados.Municipio);
        q.ParamByName(QStringLiteral("UF"))->SetAsString(Dados.UF);
        q.ParamByName(QStringLiteral("IBGE"))->SetAsFloat(Dados.CodigoMunicipio.toDouble());
        q.ExecSQL();
    }
    // A CEP already on file is left as it is, even if the service now gives another street or
    // district.
    if (!PegaValorCampo(QStringLiteral("ORLEX_FIN.CEP"), QStringLiteral("CEP"),
                        QStringLiteral("CEP"), QString(), Dados.CEP)
             .isNull())
        return;
    q.SQL()->SetText(
        QStringLiteral("insert into ORLEX_FIN.CEP (cep, logradouro, codigo_cidade, bairro)"
                       " values (:CEP, :LOGRADOURO, :CIDADE, :BAIRRO)"));
    q.ParamByName(QStringLiteral("CEP"))->SetAsString(Dados.CEP);
    q.ParamByName(QStringLiteral("LOGRADOURO"))->SetAsString(Dados.Endereco);
    q.ParamByName(QStringLiteral("CIDADE"))->SetAsFloat(Dados.IDCidade);
    q.ParamByName(QStringLiteral("BAIRRO"))->SetAsString(Dados.Bairro);
    q.ExecSQL();
}

// Answers -2 when the window is not closed with OK, otherwise what Consulta answers. With an empty
// list Consulta gets an empty text and gives -1.
int TF_CEP::Pesquisa()
{
    if (ShowModal() != mrOk)
        return -2;
    return Consulta(CDS->IsEmpty() ? QString()
                                   : CDS->FieldByName(QStringLiteral("Cep"))->AsString());
}

// The service is asked before CriaCDS empties the list, so an exception from the call leaves the
// earlier hits on show. Unlike Consulta, nothing is caught here.
void TF_CEP::B_LocalizaClick(TObject *)
{
    TServicoCep s = PegaServicoCep(false, QString(), nullptr);
    const WS_CEP::CepStructArray lista =
        s.Servico->ConsultaEndereco(s.HashAut, edtEnd->Text(), edtBairro->Text(), edtMunic->Text(),
                                    edtUf->Text(), spnLimite->Text().toInt(), s.Info);
    CriaCDS();
    for (const WS_CEP::CepStruct *c : lista) {
        CDS->Append();
        CDS->FieldByName(QStringLiteral("Cep"))->SetAsString(CepDoServicoComHifen(c->cep()));
        CDS->FieldByName(QStringLiteral("Endereco"))->SetAsString(c->endereco());
        CDS->FieldByName(QStringLiteral("Bairro"))->SetAsString(c->bairro());
        CDS->FieldByName(QStringLiteral("Municipio"))->SetAsString(c->nome_munic());
        CDS->FieldByName(QStringLiteral("Uf"))->SetAsString(c->uf());
        CDS->Post();
    }
    // The rows hold their own copies by now, so the service's objects can go.
    qDeleteAll(lista);
    // Appending leaves the cursor on the last row; going back to the first makes it the one
    // Pesquisa takes if the user just confirms.
    CDS->First();
    if (cxGrid1DBTableView1->CanFocus())
        cxGrid1DBTableView1->SetFocus();
}

void TF_CEP::B_OKClick(TObject *)
{
    // Only ends ShowModal; the lookup of the chosen row follows in Pesquisa.
    SetModalResult(mrOk);
}

void TF_CEP::B_CancelaClick(TObject *)
{
    SetModalResult(mrCancel);
}

void TF_CEP::cxGrid1DBTableView1DblClick(TObject *Sender)
{
    B_OKClick(Sender);
}

void TF_CEP::Pesquisar1Click(TObject *Sender)
{
    B_LocalizaClick(Sender);
}

void TF_CEP::OK1Click(TObject *Sender)
{
    B_OKClick(Sender);
}

void TF_CEP::Cancela1Click(TObject *Sender)
{
    B_CancelaClick(Sender);
}
