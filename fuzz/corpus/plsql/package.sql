CREATE OR REPLACE PACKAGE pck_x IS
  PROCEDURE p;
END pck_x;
/

-- v1.2
CREATE OR REPLACE PACKAGE BODY kalm.pck_x IS
  PROCEDURE p IS BEGIN
    IF a THEN x := f(1,
      2); END IF;
  END;
END pck_x;
/
