-- The demo's logins, named by the demo's rights rows: pd (research and development), fiscal (the
-- fiscal fields) and consulta (may only look). Each is an ordinary login of the application role
-- orvex_user, no superuser and the owner of nothing; the private cluster trusts local
-- connections, so they carry no password. Logins belong to the whole cluster: they are created
-- once, by a loader that may create roles (a loader without that right finds them made or
-- leaves them to the cluster's superuser).
DO $$
DECLARE
  v_login text;
BEGIN
  FOREACH v_login IN ARRAY ARRAY['pd', 'fiscal', 'consulta'] LOOP
    CONTINUE WHEN EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = v_login);
    CONTINUE WHEN NOT (SELECT r.rolsuper OR r.rolcreaterole FROM pg_catalog.pg_roles r
                        WHERE r.rolname = current_user);
    EXECUTE pg_catalog.format('CREATE ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE IN ROLE orvex_user',
                              v_login);
  END LOOP;
END
$$;
