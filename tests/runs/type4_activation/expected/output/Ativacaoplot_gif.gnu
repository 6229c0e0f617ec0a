 set terminal gif animate delay 10 size 1280, 720
 set out './output/Ativacaoprogresso.gif'
 set style data lines
 set grid
 set xlabel 'x (m)'
 set ylabel 'r (m)'
set xrange [       -.0010:        .1010]
set yrange [       -.0010:        .0260]
 plot './temp/00001.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00002.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00003.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00004.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00005.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00006.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00007.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00008.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00009.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00010.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00011.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00012.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00013.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00014.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00015.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00016.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00017.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00018.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00019.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00020.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00021.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00022.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00023.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00024.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00025.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00026.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00027.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00028.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00029.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00030.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00031.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00032.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00033.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00034.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00035.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00036.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00037.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00038.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00039.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00040.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00041.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00042.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00043.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00044.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00045.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00046.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00047.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00048.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00049.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00050.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00051.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00052.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00053.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00054.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00055.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00056.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00057.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00058.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00059.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00060.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00061.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00062.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00063.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00064.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00065.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00066.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00067.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00068.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00069.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00070.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00071.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00072.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00073.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00074.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00075.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00076.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00077.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00078.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00079.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00080.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00081.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00082.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00083.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00084.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00085.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00086.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00087.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00088.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00089.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00090.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00091.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00092.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00093.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00094.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00095.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00096.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00097.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00098.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00099.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00100.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00101.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00102.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
 plot './temp/00103.txt' using 1:2 title 'Frente de chama' \
 , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 
