"""The call loop of the hostile sweeps, run inside a child interpreter."""
import itertools


def sweep(cls, make, hostile, shared=("EkzObject",)):
    """Calls every method of cls and its wrapped bases but the shared ones with up to three hostile
    arguments, and sets every variable to each hostile value, on live objects and on objects whose
    owner was destroyed. make() gives (target, owner). The number of calls made."""
    owners = [k for k in cls.__mro__ if k.__module__ == "ekz" and k.__name__ not in shared]
    names = sorted({n for klass in owners for n in vars(klass)
                    if not n.startswith("__") and n not in ("Create", "Destroy") and
                    callable(getattr(cls, n, None)) and not isinstance(getattr(cls, n), type)})
    variables = sorted(n for klass in cls.__mro__ for n, v in vars(klass).items()
                       if klass.__module__ == "ekz" and type(v).__name__ == "variabledescriptor")
    calls = 0
    for destroyed in (False, True):
        for name in names:
            target, owner = make()
            if destroyed:
                owner.Destroy()
            # Three arguments only from the first hostile values, which reach the index checks.
            for count in range(0, 4):
                for args in itertools.product(hostile if count < 3 else hostile[:8], repeat=count):
                    try:
                        getattr(target, name)(*args)
                    except Exception:
                        pass
                    calls += 1
        target, owner = make()
        if destroyed:
            owner.Destroy()
        for name in variables:
            for value in hostile:
                try:
                    getattr(target, name)
                    setattr(target, name, value)
                    getattr(target, name)
                except Exception:
                    pass
                calls += 1
    return calls
