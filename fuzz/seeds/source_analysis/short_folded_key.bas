#includeinl e""
Sub "odd\ude "f1ub"".in
Sub \ f""Y
Sub "odddeÿÿÿÿ