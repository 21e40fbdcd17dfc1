# Typed lines of a megabyte: a row, and commands padded with blanks.
blanks=$(yes ' ' | head -n 1048576 | tr -d '\n')
printf 'input\n1\n1\nwide.txt\ninput\n2\n1\nsorting.txt\ninput\n1\n2\ntyped\n'
cat wide.txt
printf 'q\n'
printf '%slist\n' "$blanks"
printf 'wide.txt->m1\nsorting.txt->m2\ntyped%s->%ssave\n' "$blanks" "$blanks"
printf 'wide.txt->save\ndos cmp wide.txt wide.expected && cmp typed wide.expected && echo both saved whole\n'
printf 'dos rm wide.txt wide.expected sorting.txt typed\nexit\nn\n'
