-- Statements of the frame's shared routines and base forms (format: TF_Titulo_Receber_Novo.sql).

-- name: PegaEmpresa
select ORLEX.PKG_ORLEX.Get_Empresa EMPRESA from dual

-- name: PegaUsuario
select user "USER" from dual

-- name: PegaDataServidor
SELECT SYSDATE "Data" FROM DUAL

-- name: PegaSequencial
SELECT Orlex_Ven.SQ_Pedido.NEXTVAL SEQUENCIAL FROM DUAL

-- name: rights of the list and record bases
SELECT NVL(orlex.pkg_orlex.get_NO_INSERT,0) NO_INSERT, NVL(orlex.pkg_orlex.get_NO_UPDATE,0) NO_UPDATE, NVL(orlex.pkg_orlex.get_NO_DELETE,0) NO_DELETE from DUAL

-- name: OrdenaGridPesquisa
select c.codigo_cliente, c.razao_social from orlex_fin.cliente c where c.codigo_cliente > :codigo  order by "RAZAO_SOCIAL" DESC /* ORDER DESC */

-- name: OrdenaGrid
SELECT * FROM (select c.codigo_cliente, c.razao_social from orlex_fin.cliente c) X
/* Clausula ORDER BY */
ORDER BY "RAZAO_SOCIAL"

-- name: TF_PesquisaGlobal5 with its markers
SELECT * FROM (select codigo_cliente "Código", razao_social "Razão Social" from orlex_fin.cliente)
/* Clausula WHERE */
WHERE "Razão Social" LIKE :WordSearch
/* Clausula ORDER BY */
ORDER BY "Código"
