-- Companies, the system configuration row and the companies each login may work in.

CREATE TABLE orvex_fis.empresa (
  codigo_empresa     numeric       NOT NULL,
  razao_social       varchar(100)  NOT NULL,
  nome_fantasia      varchar(60),
  cnpj               varchar(18),
  inscricao_estadual varchar(20),
  endereco           varchar(100),
  numero             varchar(10),
  bairro             varchar(60),
  cidade             varchar(60),
  uf                 varchar(2),
  cep                varchar(9),
  telefone           varchar(20),
  logotipo           bytea,                 -- the company's logo, a Windows bitmap (BMP)
  ativo              numeric(1)    NOT NULL DEFAULT 1,
  CONSTRAINT empresa_pk PRIMARY KEY (codigo_empresa)
);

-- The system's configuration: one row; each setting is a column (read by column name).
CREATE TABLE orvex.config_orvex (
  id_config_orvex              numeric    NOT NULL DEFAULT 1,
  validar_ean_produto          numeric(1) NOT NULL DEFAULT 0,  -- 1: main barcodes are generated from the EAN contracts
  ativa_cad_produto_suprimento numeric(1) NOT NULL DEFAULT 1,  -- 1: the product/supply catalogue is in use
  CONSTRAINT config_orvex_pk PRIMARY KEY (id_config_orvex),
  CONSTRAINT config_orvex_uma_linha CHECK (id_config_orvex = 1)
);
CALL orvex.tabela_administrativa('orvex.config_orvex');

-- The companies a login may work in (orvex.permissao_empresa).
CREATE TABLE orvex.usuario_empresa (
  usuario        varchar(30) NOT NULL,
  codigo_empresa numeric     NOT NULL,
  CONSTRAINT usuario_empresa_pk PRIMARY KEY (usuario, codigo_empresa),
  CONSTRAINT usuario_empresa_empresa_fk FOREIGN KEY (codigo_empresa)
    REFERENCES orvex_fis.empresa (codigo_empresa) ON DELETE CASCADE
);
CALL orvex.tabela_administrativa('orvex.usuario_empresa');

-- 1 when the connected login may work in the company, else 0.
CREATE FUNCTION orvex.permissao_empresa(p_codigo_empresa numeric)
RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT CASE WHEN EXISTS (SELECT 1
                             FROM orvex.usuario_empresa u
                            WHERE pg_catalog.upper(u.usuario) = pg_catalog.upper(session_user::text)
                              AND u.codigo_empresa = p_codigo_empresa)
              THEN 1 ELSE 0 END::numeric
$$;

-- The session's company as the server's rules read it: the one set (pkg_orvex.set_empresa) when
-- the login works in it, else null (a company set around set_empresa to one the login does not
-- work in counts as none). A superuser's or an administrator's is the one set.
CREATE FUNCTION pkg_orvex.empresa_da_sessao()
RETURNS numeric
LANGUAGE sql STABLE
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT e.codigo
    FROM (SELECT NULLIF(pg_catalog.current_setting('orvex.empresa', true), '')::pg_catalog.numeric AS codigo) e
   WHERE pg_catalog.pg_has_role(session_user, 'orvex_admin', 'MEMBER')
      OR EXISTS (SELECT 1 FROM orvex.usuario_empresa u
                  WHERE pg_catalog.upper(u.usuario) = pg_catalog.upper(session_user::pg_catalog.text)
                    AND u.codigo_empresa = e.codigo)
$$;
