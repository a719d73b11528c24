"""What the host's choice box and help menu share: up and down move the selection round the rows,
ok answers the selected row, back answers None. A helper of this stand-in: no plug-in imports it."""


class RowChoice:
    """Mixed into a Screen with `selection`, `rows()` (its rows) and `answer(row)` (what ok answers
    for one)."""

    def up(self):
        self._move(-1)

    def down(self):
        self._move(1)

    def _move(self, step):
        rows = self.rows()
        if rows:
            self.selection = (self.selection + step) % len(rows)

    def ok(self):
        rows = self.rows()
        self.close(self.answer(rows[self.selection]) if rows else None)

    def cancel(self):
        self.close(None)
