"""The eras resets divide the server's life into. Tests share one server and reset it between
them; a request of an earlier test, held by a delay past its client's patience, must not act in
the next test: run its statement in the new tables, take the new faults, take a listener down."""

import threading
from contextlib import contextmanager


class Eras:
    """A request belongs to the era it arrived in and acts only between begin and end. A reset
    starts the next era once the requests acting in the current one are done; a request of an
    earlier era is refused at its next begin, and its delay is cut short."""

    def __init__(self):
        self._changed = threading.Condition()
        self._current = 0
        self._acting = 0
        self._resetting = False

    def begin(self, era=None):
        """The era in which the request may act now (the current one when era is None), counted
        as acting until end; None, and not counted, when the given era is over."""
        with self._changed:
            self._changed.wait_for(lambda: not self._resetting)
            if era is not None and era != self._current:
                return None
            self._acting += 1
            return self._current

    def end(self):
        with self._changed:
            self._acting -= 1
            if self._acting == 0:
                self._changed.notify_all()

    @contextmanager
    def acting(self):
        """A block that acts in the current era, which it is given."""
        era = self.begin()
        try:
            yield era
        finally:
            self.end()

    def hold(self, era, seconds):
        """Waits the given seconds, or less when a reset ends the era."""
        with self._changed:
            self._changed.wait_for(lambda: self._current != era, seconds)

    def advance(self, reset):
        """Starts the next era: waits for the requests acting in this one, then calls reset
        while no request acts."""
        with self._changed:
            self._current += 1
            self._resetting = True
            self._changed.notify_all()
            try:
                self._changed.wait_for(lambda: self._acting == 0)
                reset()
            finally:
                self._resetting = False
                self._changed.notify_all()
