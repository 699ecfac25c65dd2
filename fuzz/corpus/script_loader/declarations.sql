#DECLARE VAR_1 v1
/
select ':VAR_1:' from dual
/
#DECLARE VAR_2 v2
/
select ':VAR_2:' from dual
/
#DECLARE VAR_3 v3
/
select ':VAR_3:' from dual
/
#DECLARE VAR_4 v4
/
select ':VAR_4:' from dual
/
#DECLARE VAR_5 v5
/
select ':VAR_5:' from dual
/
#DECLARE VAR_6 v6
/
select ':VAR_6:' from dual
/
#DECLARE VAR_7 v7
/
select ':VAR_7:' from dual
/
#DECLARE VAR_8 v8
/
select ':VAR_8:' from dual
/
#DECLARE VAR_9 v9
/
select ':VAR_9:' from dual
/
#DECLARE VAR_10 v10
/
select ':VAR_10:' from dual
/
#DECLARE VAR_11 v11
/
select ':VAR_11:' from dual
/
#DECLARE VAR_12 v12
/
select ':VAR_12:' from dual
/
#DECLARE VAR_13 v13
/
select ':VAR_13:' from dual
/
#DECLARE VAR_14 v14
/
select ':VAR_14:' from dual
/
#DECLARE VAR_15 v15
/
select ':VAR_15:' from dual
/
#DECLARE VAR_16 v16
/
select ':VAR_16:' from dual
/
#DECLARE VAR_17 v17
/
select ':VAR_17:' from dual
/
#DECLARE VAR_18 v18
/
select ':VAR_18:' from dual
/
#DECLARE VAR_19 v19
/
select ':VAR_19:' from dual
/
#DECLARE VAR_20 v20
/
select ':VAR_20:' from dual
/
#DECLARE VAR_21 v21
/
select ':VAR_21:' from dual
/